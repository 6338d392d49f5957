"""vyrsvg's calls against the command's output, its errors and its threads."""

import json
import os
import pathlib
import pickle
import subprocess
import sys
import threading
import time

import pytest

import vyrsvg
from conftest import EXAMPLES, cli_json, corpus_svg_dir, run_cli

SVG = 'xmlns="http://www.w3.org/2000/svg"'

# Small documents that reach the options: a nested svg, text in two
# languages, an image placed from its origin, hidden elements.
SNIPPETS = {
    "shapes": f'<svg {SVG} width="40" height="30"><g transform="translate(2,3)"><rect width="10" height="5" '
              f'fill="#f00"/><circle cx="20" cy="10" r="4"/><desc>d</desc></g></svg>',
    "nested": f'<svg {SVG} width="40" height="30"><svg x="5" width="10" height="10"><line x2="5" y2="5" '
              f'stroke="blue"/></svg><svg y="5"><ellipse rx="3" ry="2"/></svg></svg>',
    "switch": f'<svg {SVG} width="20" height="20"><switch><text systemLanguage="de" y="10">Hallo</text>'
              f'<text y="10">Hello</text></switch></svg>',
    "visibility": f'<svg {SVG} width="20" height="20"><rect width="5" height="5" visibility="hidden"/>'
                  f'<rect width="5" height="5" display="none"/><image width="4" height="4" y="3" '
                  f'href="data:image/png;base64,iVBORw0KGgo="/></svg>',
    "styled": f'<svg {SVG} width="20" height="20"><style>rect {{ fill: red }} @media print {{ rect {{ fill: blue }} }}'
              f'</style><rect width="5" height="5"/></svg>',
}

# The command's options and the keyword arguments that stand for them.
OPTION_CASES = [
    ([], {}),
    (["--no-clockwise"], {"clockwise": False}),
    (["--keep-image-origin"], {"keep_image_origin": True}),
    (["--visibility-synchro"], {"visibility_synchro": True}),
    (["--dom"], {"dom": True}),
    (["--language", "de"], {"language": "de"}),
    (["--resources", "none"], {"resources": "none"}),
    (["--limit", "depth=20", "--limit", "elements=5000"], {"limits": {"depth": 20, "elements": 5000}}),
    (["--stats", "--checks"], {"statistics": True, "checks": True}),
    (["--no-css"], {"css": False}),
    (["--media", "print"], {"medium": "print"}),
]


def example_files():
    return sorted(EXAMPLES.glob("*.svg"))


@pytest.fixture(scope="module")
def snippet_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("snippets")
    for name, text in SNIPPETS.items():
        (folder / f"{name}.svg").write_text(text)
    return sorted(folder.glob("*.svg"))


@pytest.mark.parametrize("args,kwargs", OPTION_CASES, ids=lambda case: " ".join(case) if isinstance(case, list) else None)
def test_model_is_the_commands(snippet_files, args, kwargs):
    for path in snippet_files + example_files():
        expected = cli_json("model", *args, path)
        assert vyrsvg.model(path, **kwargs) == expected, path
        assert json.loads(vyrsvg.model_json(path, **kwargs)) == expected, path


def test_model_of_the_corpus_is_the_commands_batch(corpus):
    # One batch run of the command gives a line per file, with its path.
    lines = [json.loads(line) for line in run_cli("model", corpus).splitlines()]
    assert len(lines) > 100
    for line in lines:
        path = line.pop("path")
        # The command also reads the folder's compressed files; the module reads plain ones.
        if path.endswith(".svgz"):
            continue
        assert vyrsvg.model(pathlib.Path(path)) == line, path


def test_style_sheet_options_change_the_model():
    styled = SNIPPETS["styled"]
    assert vyrsvg.model(styled, medium="print") != vyrsvg.model(styled)
    assert vyrsvg.model(styled, css=False) != vyrsvg.model(styled)


def test_bytes_text_and_path_give_the_same_model(snippet_files):
    path = snippet_files[0]
    data = path.read_bytes()
    by_path = vyrsvg.model(path)
    assert vyrsvg.model(data, current_path=str(path)) == by_path
    assert vyrsvg.model(data.decode(), current_path=str(path)) == by_path
    assert vyrsvg.model(bytearray(data), current_path=str(path)) == by_path


def test_utf16_bytes_are_read_through_their_mark():
    text = SNIPPETS["shapes"]
    assert vyrsvg.model(b"\xff\xfe" + text.encode("utf-16-le")) == vyrsvg.model(text)


def test_theme_and_icc_options_are_the_commands():
    badge, theme = EXAMPLES / "badge.svg", EXAMPLES / "badge-theme.json"
    assert vyrsvg.model(badge, theme=theme) == cli_json("model", "--theme", theme, badge)
    # A theme given as its list is the same theme.
    assert vyrsvg.model(badge, theme=json.loads(theme.read_text())) == vyrsvg.model(badge, theme=theme)
    assert vyrsvg.model(badge, icc_profile="absent.icc") == cli_json("model", "--icc-profile", "absent.icc", badge)


def test_rewrites_are_the_commands():
    badge, theme = EXAMPLES / "badge.svg", EXAMPLES / "badge-theme.json"
    assert vyrsvg.theme(badge, theme) == run_cli("theme", "--theme", theme, badge).decode()
    assert vyrsvg.icc(badge, "sRGB.icc") == run_cli("icc", "--icc-profile", "sRGB.icc", badge).decode()


def test_stats_are_the_commands(snippet_files):
    for path in snippet_files + example_files():
        expected = cli_json("stats", "--json", path)
        got = vyrsvg.stats(path)
        assert {"result": got["result"], "statistics": got["statistics"]} == expected
    counts = vyrsvg.stats(f'<g {SVG}><svg><circle r="1"/><circle r="2"/><desc>x</desc></svg></g>')["counts"]
    assert counts == {"circle": 2, "description": 1}
    styled = vyrsvg.stats(SNIPPETS["styled"])
    assert styled["counts"]["rectangle"] == 1
    assert all(line.rpartition(" = ")[2].isdigit() for line in styled["statistics"])


@pytest.mark.parametrize("args,kwargs", [
    ([], {}),
    (["--scale", "2.5", "--background", "#369"], {"zoom": 2.5, "background": "#369"}),
    (["--width", "64", "--height", "20"], {"width": 64, "height": 20}),
    (["--no-clockwise"], {"clockwise": False}),
])
def test_render_png_is_the_commands(tmp_path, args, kwargs):
    for path in example_files():
        out = tmp_path / "out.png"
        run_cli("render", *args, path, "-o", out)
        assert vyrsvg.render(path, **kwargs) == out.read_bytes(), path


def test_render_pdf_has_a_page_per_root():
    pdf = vyrsvg.render(SNIPPETS["nested"].replace("<svg x", "<svg x").encode(), format="pdf")
    assert pdf.startswith(b"%PDF-")
    two_roots = f'<g {SVG}><svg width="5" height="5"/><svg width="6" height="6"/></g>'
    assert vyrsvg.render(two_roots, format="pdf").count(b"/Type /Page\n") + \
        vyrsvg.render(two_roots, format="pdf").count(b"/Type /Page ") >= 2


E_FAIL, E_BOUNDS, E_INVALIDARG = 0x80004005, 0x8000000B, 0x80070057

ERROR_CASES = [
    ("not well formed", lambda: vyrsvg.model(b"<svg"), E_FAIL, "not-well-formed", "(line 1, column 4)"),
    ("empty", lambda: vyrsvg.model(b""), E_FAIL, "no-document", "nothing to read"),
    ("not svg", lambda: vyrsvg.stats(b"<html/>"), E_FAIL, "not-svg", "svg"),
    ("missing file", lambda: vyrsvg.model(pathlib.Path("/no/such/file.svg")), E_FAIL, "unreadable", "cannot read"),
    ("folder", lambda: vyrsvg.stats(EXAMPLES), E_FAIL, "unreadable", "is a directory"),
    ("limit", lambda: vyrsvg.model(f"<svg {SVG}><g/><g/><g/></svg>", limits={"elements": 1}), E_BOUNDS, "limit",
     "the limit elements (1) was reached"),
    ("unknown limit", lambda: vyrsvg.model(SNIPPETS["shapes"], limits={"size": 1}), E_INVALIDARG,
     "invalid-argument", "unknown limit"),
    ("negative limit", lambda: vyrsvg.model(SNIPPETS["shapes"], limits={"depth": -1}), E_INVALIDARG,
     "invalid-argument", "whole number"),
    ("resources", lambda: vyrsvg.model(SNIPPETS["shapes"], resources="some"), E_INVALIDARG, "invalid-argument",
     "resources"),
    ("malformed theme", lambda: vyrsvg.model(SNIPPETS["shapes"], theme=[{"selector": 3}]), E_INVALIDARG,
     "invalid-argument", "theme"),
    ("missing theme", lambda: vyrsvg.theme(SNIPPETS["shapes"], "/no/theme.json"), E_FAIL, "unreadable",
     "cannot read"),
    ("medium", lambda: vyrsvg.model(SNIPPETS["shapes"], medium="tv"), E_INVALIDARG, "invalid-argument", "medium"),
    ("format", lambda: vyrsvg.render(SNIPPETS["shapes"], format="gif"), E_INVALIDARG, "invalid-argument", "format"),
    ("zoom", lambda: vyrsvg.render(SNIPPETS["shapes"], zoom=0), E_INVALIDARG, "invalid-argument", "zoom"),
    ("background", lambda: vyrsvg.render(SNIPPETS["shapes"], background="tealish"), E_INVALIDARG, "invalid-argument",
     "background"),
    ("no page", lambda: vyrsvg.render(f"<svg {SVG} width='0' height='0'/>"), E_FAIL, "not-drawable", "nothing drawn"),
    ("rewrite", lambda: vyrsvg.icc(b"<svg", "p.icc"), E_FAIL, "not-well-formed", "not well formed"),
]


@pytest.mark.parametrize("call,code,kind,reason", [case[1:] for case in ERROR_CASES], ids=[c[0] for c in ERROR_CASES])
def test_failures_raise_error(call, code, kind, reason):
    with pytest.raises(vyrsvg.Error) as raised:
        call()
    assert (raised.value.code, raised.value.kind) == (code, kind)
    assert reason in raised.value.reason
    assert reason in str(raised.value)


def test_error_carries_the_checks_and_the_cut_model_and_pickles():
    house = EXAMPLES / "house.svg"
    with pytest.raises(vyrsvg.Error) as raised:
        vyrsvg.model(house, limits={"elements": 3}, checks=True)
    error = raised.value
    assert error.kind == "limit"
    # The checks are those the dump lists.
    assert error.checks == error.model["checks"]
    assert {"expression": "elementsMade <= limits.maxElements"}.items() <= error.checks[0].items()
    # The model a limit cut short is the one the command writes.
    assert error.model == cli_json("model", "--limit", "elements=3", "--checks", house)
    # The dump writes the result as a signed number, as the command does.
    assert error.model["result"] & 0xFFFFFFFF == E_BOUNDS
    copy = pickle.loads(pickle.dumps(error))
    assert (copy.code, copy.kind, copy.reason, copy.checks, copy.model) == (
        error.code, error.kind, error.reason, error.checks, error.model)


def test_wrong_types_raise_type_error():
    with pytest.raises(TypeError):
        vyrsvg.model(42)
    with pytest.raises(TypeError):
        vyrsvg.model(SNIPPETS["shapes"], colour=True)
    with pytest.raises(TypeError):
        vyrsvg.model(SNIPPETS["shapes"], limits=[("depth", 1)])


def documents():
    """Documents for the threads: the examples, the snippets and some of the corpus."""
    found = [path.read_bytes() for path in example_files()] + [text.encode() for text in SNIPPETS.values()]
    corpus = corpus_svg_dir()
    if corpus is not None:
        found += [path.read_bytes() for path in sorted(corpus.glob("*.svg"))[:40]]
    return found


def run_in_threads(count, work):
    results, errors = [None] * count, []

    def run(index):
        try:
            results[index] = work(index)
        except Exception as error:  # noqa: BLE001 - reported by the test
            errors.append(error)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors
    return results


def test_eight_threads_give_the_results_of_one():
    docs = documents()
    expected = [(vyrsvg.model(doc), vyrsvg.stats(doc), vyrsvg.render(doc)) for doc in docs]

    def work(index):
        # Each thread starts at another document, so that different ones run at once.
        order = [(index * 7 + i) % len(docs) for i in range(len(docs))]
        return {i: (vyrsvg.model(docs[i]), vyrsvg.stats(docs[i]), vyrsvg.render(docs[i])) for i in order}

    for got in run_in_threads(8, work):
        assert [got[i] for i in range(len(docs))] == expected


def test_the_gil_is_released_while_a_document_is_interpreted():
    big = (f'<svg {SVG}>' + '<rect width="1" height="2" fill="#123456"/>' * 200000 + "</svg>").encode()
    started = time.perf_counter()
    vyrsvg.stats(big)
    alone = time.perf_counter() - started
    done = threading.Event()
    worker = threading.Thread(target=lambda: (vyrsvg.stats(big), done.set()))
    spins = 0
    worker.start()
    while not done.is_set():
        spins += 1
    worker.join()
    # Holding the GIL for the whole document would leave this thread a few
    # turns at most; released, it spins all along.
    assert spins > 1000, (spins, alone)


def test_the_installed_package_imports_from_its_prefix(tmp_path):
    build = pathlib.Path(vyrsvg.__file__).parents[2]
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
    (package,) = prefix.glob("lib/python3*/*-packages/vyrsvg/__init__.py")
    line = "import vyrsvg; print(vyrsvg.model(b'<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>'))"
    done = subprocess.run([sys.executable, "-c", line], cwd=tmp_path, capture_output=True, text=True, check=True,
                          env=dict(os.environ, PYTHONPATH=str(package.parents[1])))
    assert "'size': [10, 10]" in done.stdout
