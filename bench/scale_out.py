"""Throughput of vyrsvg.dask on a local cluster of 1, 2, 4 and 8 worker
processes against the command's own batch with as many jobs, on one file
set, all in one run. Prints a Markdown table (docs/scale-out.md).

    PYTHONPATH=build-bench/python python3 bench/scale_out.py \\
        --cli build-bench/bin/vyrsvg [--files DIR] [--workers 1,2,4,8] [--rounds 3]

Use a build without sanitizers. Each figure is the best of --rounds runs.
"""

import argparse
import os
import pathlib
import subprocess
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


def command_batch(cli, folder, jobs):
    subprocess.run([cli, "model", "--jobs", str(jobs), folder], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)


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
    print("| workers | vyrsvg.dask files/s | MB/s | command batch (--jobs) files/s | MB/s |")
    print("|---:|---:|---:|---:|---:|")
    print(f"| 1 process, no Dask | {count / one:.0f} | {megabytes / one:.1f} | | |")
    for workers in (int(n) for n in args.workers.split(",")):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=40) as cluster, Client(cluster) as client:
            client.run(lambda: __import__("vyrsvg"))  # imported before the clock starts
            dask_time = best_of(args.rounds, lambda: vdask.models(args.files).compute())
        cli_time = best_of(args.rounds, lambda: command_batch(args.cli, args.files, workers))
        print(f"| {workers} | {count / dask_time:.0f} | {megabytes / dask_time:.1f} "
              f"| {count / cli_time:.0f} | {megabytes / cli_time:.1f} |")


if __name__ == "__main__":
    main()
