"""vyrsvg.dask: the file lists, the partitions, error records, and a local
cluster of worker processes over the conformance corpus."""

import os
import pathlib

import pytest

distributed = pytest.importorskip("distributed")

import vyrsvg
import vyrsvg.dask as vdask
from conftest import EXAMPLES

SVG = 'xmlns="http://www.w3.org/2000/svg"'


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=3, threads_per_worker=2, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as connected:
        yield connected


@pytest.fixture
def tree(tmp_path):
    """a.svg, sub/b.svg, sub/deeper/c.svg, a note that is not SVG, and a broken document."""
    (tmp_path / "sub" / "deeper").mkdir(parents=True)
    for name, size in (("a.svg", 10), ("sub/b.svg", 20), ("sub/deeper/c.svg", 30)):
        (tmp_path / name).write_text(f'<svg {SVG} width="{size}" height="{size}"><rect width="{size}"/></svg>')
    (tmp_path / "sub" / "note.txt").write_text("not a document")
    (tmp_path / "broken.svg").write_text("<svg")
    return tmp_path


def names(entries):
    return [name for _, name in entries]


def test_files_expand_folders_globs_and_files_in_order(tree):
    assert names(vdask.files(tree)) == ["a.svg", "broken.svg", "sub/b.svg", "sub/deeper/c.svg"]
    assert names(vdask.files(str(tree / "**" / "*.svg"))) == [
        "a.svg", "broken.svg", "sub/b.svg", "sub/deeper/c.svg"]
    assert names(vdask.files(str(tree / "sub" / "*" / "*.svg"))) == ["deeper/c.svg"]
    given = [tree / "sub" / "b.svg", str(tree / "a.svg"), tree / "sub" / "deeper"]
    assert names(vdask.files(given)) == ["b.svg", "a.svg", "c.svg"]


def test_partitions_follow_the_file_sizes(tmp_path, monkeypatch):
    sizes = [10, 5000, 10, 10, 10, 3000]
    entries = []
    for index, size in enumerate(sizes):
        path = tmp_path / f"{index}.svg"
        path.write_bytes(b" " * size)
        entries.append((str(path), path.name))
    groups = vdask._partitions(entries, 1000)
    # Neighbours stay together in order; a large file closes its partition.
    assert [names(group) for group in groups] == [["0.svg", "1.svg"], ["2.svg", "3.svg", "4.svg", "5.svg"]]
    assert vdask._partitions([], 1000) == []
    # The automatic size: four partitions a worker thread, none under 64 KiB
    # but the last.
    monkeypatch.setattr(vdask, "_worker_threads", lambda: 2)
    assert 8 <= len(vdask._partitions(entries * 2000, None)) <= 9
    small = vdask._partitions(entries * 20, None)
    assert len(small) == 3
    assert all(sum(sizes[int(name[0])] for name in names(group)) >= 64 << 10 for group in small[:-1])


def test_a_failing_file_gives_an_error_record(tree, client):
    paths = [tree / "a.svg", tree / "missing.svg", tree / "broken.svg", tree / "sub"]
    records = vdask.models(paths).compute()
    assert [record["path"] for record in records] == [
        str(tree / "a.svg"), str(tree / "missing.svg"), str(tree / "broken.svg"),
        str(tree / "sub" / "b.svg"), str(tree / "sub" / "deeper" / "c.svg")]
    assert records[0] == {"path": str(tree / "a.svg"), **vyrsvg.model(tree / "a.svg")}
    assert (records[1]["code"], records[1]["kind"]) == (0x80004005, "unreadable")
    assert "cannot read" in records[1]["error"]
    assert (records[2]["code"], records[2]["kind"]) == (0x80004005, "not-well-formed")
    assert "(line 1, column 4)" in records[2]["error"]
    assert all("roots" in record for record in records[3:])


def test_render_writes_the_pictures_under_their_names(tree, tmp_path_factory, client):
    out = tmp_path_factory.mktemp("pictures")
    records = vdask.render(tree, out, zoom=2).compute()
    by_name = {pathlib.Path(record["path"]).relative_to(tree).as_posix(): record for record in records}
    assert "error" in by_name["broken.svg"]
    for name in ("a.svg", "sub/b.svg", "sub/deeper/c.svg"):
        picture = out / name.replace(".svg", ".png")
        assert by_name[name]["output"] == str(picture)
        assert picture.read_bytes() == vyrsvg.render(tree / name, zoom=2)
    pdf = vdask.render([tree / "a.svg"], out, format="pdf").compute()
    assert pathlib.Path(pdf[0]["output"]).read_bytes().startswith(b"%PDF-")


def test_a_cluster_gives_the_results_of_one_process(corpus, client):
    entries = vdask.files(corpus)
    expected_models = [{"path": path, **vyrsvg.model(pathlib.Path(path))} for path, _ in entries]
    expected_stats = [{"path": path, **vyrsvg.stats(pathlib.Path(path))} for path, _ in entries]
    bag = vdask.models(str(corpus / "*.svg"))
    assert bag.npartitions > 1
    assert bag.compute() == expected_models
    assert vdask.stats(corpus).compute() == expected_stats
    # Options reach the workers.
    some = [path for path, _ in entries[:20]]
    assert vdask.models(some, clockwise=False).compute() == [
        {"path": path, **vyrsvg.model(pathlib.Path(path), clockwise=False)} for path in some]


@pytest.mark.filterwarnings("ignore:Running on a single-machine scheduler")
def test_a_local_scheduler_runs_it_too(tree):
    records = vdask.stats([tree / "a.svg", EXAMPLES / "house.svg"]).compute(scheduler="threads")
    assert [record["path"] for record in records] == [str(tree / "a.svg"), str(EXAMPLES / "house.svg")]
    assert records[1]["counts"] == vyrsvg.stats(EXAMPLES / "house.svg")["counts"]
