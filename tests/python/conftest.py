"""What the tests of the Python package share: the command they compare
with, the source tree's examples and the conformance corpus."""

import json
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("VYR_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE_DIR / "examples"


def corpus_svg_dir():
    """The conformance corpus' documents, or None when it is not there."""
    folder = pathlib.Path(os.environ.get("VYR_CORPUS_DIR", SOURCE_DIR.parent / "shared" / "corpus"))
    folder = folder / "w3c-svg11" / "svg"
    return folder if folder.is_dir() else None


@pytest.fixture
def corpus():
    folder = corpus_svg_dir()
    if folder is None:
        pytest.skip("the conformance corpus is not beside the source tree")
    return folder


def run_cli(*args, check=True):
    """The command's standard output (bytes) for the arguments."""
    done = subprocess.run([os.environ["VYR_CLI"], *map(str, args)], capture_output=True, check=False)
    if check and done.returncode not in (0, 1):
        raise AssertionError(f"vyrsvg {' '.join(map(str, args))}: exit {done.returncode}: {done.stderr.decode()}")
    return done.stdout


def cli_json(*args):
    return json.loads(run_cli(*args))
