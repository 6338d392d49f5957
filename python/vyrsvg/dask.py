"""Many documents at once on Dask: models, statistics and pictures of a
list of files, folders or glob patterns, as a Dask bag.

Each call answers a ``dask.bag.Bag`` with one record per file, in the order
of the inputs; ``.compute()`` runs it on the current ``distributed.Client``
(any size, local or on a cluster) or, without one, on Dask's default
scheduler. A file that fails gives an error record, never a failed job:

    {"path": PATH, "error": REASON, "code": CODE, "kind": KIND, "checks": [...]}

Files are grouped into partitions of neighbouring inputs holding about
``partition_bytes`` of documents each (by default the total size spread
over four partitions per worker thread), so that a few large files do not
end up in one task while thousands of small ones fill another. The paths
are read where the tasks run: on a cluster every worker must reach them,
and the output folder of :func:`render`, under the same names.
"""

import glob
import os
from pathlib import Path as _Path

import dask
import dask.bag

import vyrsvg

__all__ = ["files", "models", "stats", "render"]

# Bounds of the automatic partition size.
_MIN_PARTITION_BYTES = 64 << 10
_MAX_PARTITION_BYTES = 64 << 20
_PARTITIONS_PER_THREAD = 4


def _walk_folder(folder):
    """The *.svg files below a folder, sorted by their path inside it, as
    the command's batch walks one (symbolic links left out)."""
    found = []
    for root, dirs, names in os.walk(folder):
        dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(root, d))]
        for name in names:
            path = os.path.join(root, name)
            if name.endswith(".svg") and not os.path.islink(path) and os.path.isfile(path):
                found.append((path, os.path.relpath(path, folder)))
    return sorted(found, key=lambda entry: entry[1])


def _glob_base(pattern):
    """The folder a glob pattern starts from: its parts before the first
    part holding a wildcard."""
    parts = pattern.split(os.sep)
    fixed = []
    for part in parts[:-1]:
        if glob.has_magic(part):
            break
        fixed.append(part)
    return os.sep.join(fixed) or ("/" if pattern.startswith("/") else ".")


def files(paths):
    """The files of ``paths`` as (path, name) pairs, in order: a file as it
    is (its name its file name), a folder walked for its *.svg files, a glob
    pattern (``**`` included) expanded and sorted; names are the paths
    inside the folder or the pattern's fixed part, as the command's batch
    names its pictures. ``paths`` is one str or os.PathLike or a list of them."""
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    entries = []
    for given in paths:
        given = os.fsdecode(given)
        if glob.has_magic(given):
            base = _glob_base(given)
            entries += [(p, os.path.relpath(p, base)) for p in sorted(glob.glob(given, recursive=True))
                        if os.path.isfile(p)]
        elif os.path.isdir(given):
            entries += _walk_folder(given)
        else:
            entries.append((given, os.path.basename(given)))
    return entries


def _size(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return 0


def _worker_threads():
    """Threads of the current client's workers; this machine's processors
    without a client."""
    try:
        from distributed import default_client
        threads = sum(default_client().nthreads().values())
        if threads > 0:
            return threads
    except (ImportError, ValueError):
        pass
    return os.cpu_count() or 1


def _partitions(entries, partition_bytes):
    """Neighbouring entries grouped into partitions of about partition_bytes."""
    sizes = [_size(path) for path, _ in entries]
    if partition_bytes is None:
        share = sum(sizes) // (_worker_threads() * _PARTITIONS_PER_THREAD)
        partition_bytes = min(max(share, _MIN_PARTITION_BYTES), _MAX_PARTITION_BYTES)
    groups, group, held = [], [], 0
    for entry, size in zip(entries, sizes):
        group.append(entry)
        held += size
        if held >= partition_bytes:
            groups.append(group)
            group, held = [], 0
    if group:
        groups.append(group)
    return groups


def _error_record(path, error):
    if isinstance(error, vyrsvg.Error):
        return {"path": path, "error": error.reason, "code": error.code, "kind": error.kind, "checks": error.checks}
    return {"path": path, "error": f"{type(error).__name__}: {error}", "code": None, "kind": None, "checks": []}


def _model_record(path, name, options):
    return {"path": path, **vyrsvg.model(_Path(path), **options)}


def _stats_record(path, name, options):
    return {"path": path, **vyrsvg.stats(_Path(path), **options)}


def _render_record(path, name, options):
    options = dict(options)
    out_dir = options.pop("out_dir")
    extension = ".pdf" if options.get("format") == "pdf" else ".png"
    output = os.path.join(out_dir, os.path.splitext(name)[0] + extension)
    picture = vyrsvg.render(_Path(path), **options)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "wb") as out:
        out.write(picture)
    return {"path": path, "output": output, "bytes": len(picture)}


def _run_partition(work, group, options):
    """The records of one partition; a file that fails gives its error record."""
    records = []
    for path, name in group:
        try:
            records.append(work(path, name, options))
        except Exception as error:  # noqa: BLE001 - every failure becomes its file's record
            records.append(_error_record(path, error))
    return records


def _bag(work, paths, partition_bytes, options):
    groups = _partitions(files(paths), partition_bytes)
    run = dask.delayed(_run_partition, pure=True)
    parts = [run(work, group, options) for group in groups]
    if not parts:
        return dask.bag.from_sequence([], npartitions=1)
    return dask.bag.from_delayed(parts)


def models(paths, *, partition_bytes=None, statistics=False, checks=False, **options):
    """The models of the files (see :func:`files`) as a bag of records:
    ``{"path", "result", "roots", ...}``, the object of ``vyrsvg.model`` with
    the file's path, or an error record. Options as for ``vyrsvg.model``."""
    return _bag(_model_record, paths, partition_bytes, dict(options, statistics=statistics, checks=checks))


def stats(paths, *, partition_bytes=None, **options):
    """The statistics of the files as a bag of records ``{"path", "result",
    "statistics", "counts"}`` or error records. Options as for ``vyrsvg.stats``."""
    return _bag(_stats_record, paths, partition_bytes, options)


def render(paths, out_dir, *, partition_bytes=None, **options):
    """Draws every file into ``out_dir``: its name (see :func:`files`) with
    ".png", or ".pdf" with ``format="pdf"``, folders made as needed. A bag
    of records ``{"path", "output", "bytes"}`` or error records. Options as
    for ``vyrsvg.render``."""
    return _bag(_render_record, paths, partition_bytes, dict(options, out_dir=os.fsdecode(out_dir)))
