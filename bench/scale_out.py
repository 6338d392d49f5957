"""Throughput of vyrsvg.dask on a local cluster of 1, 2, 4 and 8 worker
processes against the command's own batch with as many jobs, on one file
set, all in one run. Prints a Markdown table (docs/scale-out.md).

Dask runs the models two ways: gathered on the client as dicts
(``models(...).compute()``), and written by the workers as JSON lines
(``models(...).map(json.dumps).to_textfiles(...)``), the way a data set is
made; the command writes its JSON lines to a file.

    PYTHONPATH=build-bench/python python3 bench/scale_out.py \\
        --cli build-bench/bin/vyrsvg [--files DIR] [--workers 1,2,4,8] [--rounds 3]

Use a build without sanitizers. Each figure is the best of --rounds runs.
"""

import argparse
import json
import os
import pathlib
import subprocess
import tempfile
import time

from distributed import Client, LocalCluster

import vyrsvg
import vyrsvg.dask as vdask


def best_of(rounds, run):
    times = []
    for _ in range(rounds):
        started = time.perf_counter()
        run()
        times.append(time.perf_counter() - started)
    return min(times)


def command_batch(cli, folder, jobs, out_dir):
    with open(os.path.join(out_dir, "command.jsonl"), "wb") as out:
        subprocess.run([cli, "model", "--jobs", str(jobs), folder], stdout=out, stderr=subprocess.DEVNULL,
                       check=False)


def dask_lines(folder, out_dir):
    vdask.models(folder).map(json.dumps).to_textfiles(os.path.join(out_dir, "*.jsonl"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the vyrsvg command")
    parser.add_argument("--files", default="/usr/share/icons/breeze", help="folder of *.svg files")
    parser.add_argument("--workers", default="1,2,4,8")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    entries = vdask.files(args.files)
    count = len(entries)
    megabytes = sum(os.stat(path).st_size for path, _ in entries) / 1e6
    print(f"{count} files, {megabytes:.1f} MB, {os.cpu_count()} processors\n")

    def in_one_process():
        for path, _ in entries:
            try:
                vyrsvg.model(pathlib.Path(path))
            except vyrsvg.Error:
                pass

    one = best_of(args.rounds, in_one_process)
    print("| workers | vyrsvg.dask, gathered: files/s | MB/s | vyrsvg.dask, JSON lines: files/s | MB/s "
          "| command batch (--jobs N): files/s | MB/s |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    print(f"| one process, no Dask | {count / one:.0f} | {megabytes / one:.1f} | | | | |")
    rate = lambda seconds: f"{count / seconds:.0f} | {megabytes / seconds:.1f}"  # noqa: E731
    with tempfile.TemporaryDirectory() as out_dir:
        for workers in (int(n) for n in args.workers.split(",")):
            with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                              silence_logs=40) as cluster, Client(cluster) as client:
                client.run(lambda: __import__("vyrsvg"))  # imported before the clock starts
                gathered = best_of(args.rounds, lambda: vdask.models(args.files).compute())
                lines = best_of(args.rounds, lambda: dask_lines(args.files, out_dir))
            batch = best_of(args.rounds, lambda: command_batch(args.cli, args.files, workers, out_dir))
            print(f"| {workers} | {rate(gathered)} | {rate(lines)} | {rate(batch)} |")

if __name__ == "__main__":
    main()
