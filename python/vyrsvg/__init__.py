"""The SVG interpreter for Python.

Every call takes a document as ``bytes``, as ``str`` (the document's text) or
as a path (any ``os.PathLike``, such as ``pathlib.Path``), and the options of
the ``vyrsvg`` command as keyword arguments with the command's defaults:

    clockwise=True            turn the y axis (False: --no-clockwise)
    keep_image_origin=False   --keep-image-origin
    visibility_synchro=False  --visibility-synchro
    dom=False                 parse first, then interpret the parsed element (--dom)
    current_path=None         document path for relative references (default:
                              the path of a path source, none for bytes and text)
    language=None             the user's language for systemLanguage (--language)
    limits=None               {"elements": 1000, ...}, see docs/limits.md (--limit)
    resources="any"           "any", "document-folder" or "none" (--resources)
    theme=None                a theme file's path, or the theme itself as a list
                              (see docs/theme.md) (--theme)
    icc_profile=None          an ICC profile's path (--icc-profile)
    css=True                  apply the document's style sheets (False: --no-css)
    medium="screen"           "screen" or "print", for @media rules (--media)

Failures raise :class:`Error`. The interpreter runs without the GIL, so
Python threads interpreting documents do not wait for each other's Python.
"""

import json
import os

from . import _core

__all__ = ["Error", "model", "model_json", "stats", "render", "theme", "icc"]


class Error(Exception):
    """A document could not be read, interpreted, drawn or rewritten.

    ``code`` is the result (an HRESULT as an unsigned number: 0x80004005
    when the document gives nothing to interpret or a file cannot be read,
    0x8000000B when a limit cut the model short, 0x8007000E out of memory,
    0x80070057 for an option value that is not allowed); ``kind`` names the
    failure: the interpreter's kinds "no-document", "not-well-formed",
    "not-svg", "limit", "out-of-memory", and "unreadable", "invalid-argument",
    "not-drawable", "not-written" for what happens around it; ``reason`` is
    a sentence (with the line and column of XML that does not parse);
    ``checks`` lists the failed checks the interpretation reported, each a
    dict of "expression", "unit" and "line"; ``model`` is, when
    :func:`model` met a limit, the model as far as it was built (what
    ``vyrsvg model`` writes then), else None.
    """

    def __init__(self, code, reason, checks=(), model=None, kind=None):
        super().__init__(code, reason, list(checks), model, kind)
        self.code = code
        self.reason = reason
        self.checks = list(checks)
        self.model = model
        self.kind = kind

    def __str__(self):
        return f"{self.reason} (0x{self.code:08X})"


_OPTION_NAMES = frozenset(
    ("clockwise", "keep_image_origin", "visibility_synchro", "dom", "current_path", "language",
     "limits", "resources", "theme", "icc_profile", "css", "medium"))


def _source(source):
    """(bytes, path) of a document given as bytes, text or a path."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return bytes(source), None
    if isinstance(source, str):
        return source.encode("utf-8"), None
    if isinstance(source, os.PathLike):
        return None, os.fsdecode(source)
    raise TypeError(f"a document is bytes, str or os.PathLike, not {type(source).__name__}")


def _options(options):
    """The keyword options as the dict the core reads."""
    unknown = set(options) - _OPTION_NAMES
    if unknown:
        raise TypeError(f"unknown option(s): {', '.join(sorted(unknown))}")
    result = {name: value for name, value in options.items() if value is not None}
    for name in ("current_path", "icc_profile"):
        if name in result:
            result[name] = os.fsdecode(result[name])
    theme_given = result.pop("theme", None)
    if isinstance(theme_given, (str, os.PathLike)):
        result["theme"] = os.fsdecode(theme_given)
    elif theme_given is not None:
        result["theme_text"] = json.dumps(theme_given)
    limits = result.get("limits")
    if limits is not None and not isinstance(limits, dict):
        raise TypeError("limits is a dict of limit names and whole numbers")
    return result


def model(source, *, statistics=False, checks=False, **options):
    """The model of a document as a dict: the JSON dump's object (see
    docs/model-json.md), with "result" and "roots"; with ``statistics=True``
    also the statistics lines, with ``checks=True`` the failed checks
    ("checks", "checksDropped"), as ``vyrsvg model --stats --checks`` writes
    them."""
    data, path = _source(source)
    return _core.model(data, path, _options(options), statistics, checks)


def model_json(source, *, statistics=False, checks=False, **options):
    """The model as the JSON text of the dump, what ``vyrsvg model`` writes
    (compact, one line): for storing models without making Python objects
    of them. Arguments as for :func:`model`."""
    data, path = _source(source)
    return _core.model_json(data, path, _options(options), statistics, checks)


def _counts(lines):
    """The numbers of the statistics lines ("Circle count = 3"), by their
    label without " count", in lower case; lines without a number are left out."""
    counts = {}
    for line in lines:
        label, equals, value = line.rpartition(" = ")
        if equals and value.isdigit():
            counts[label.removesuffix(" count").lower()] = int(value)
    return counts


def stats(source, **options):
    """The statistics of a document: {"result", "statistics", "counts"}, the
    lines of ``vyrsvg stats --json`` and their numbers by label ("circle",
    "rectangle", ..., "hyperlink", "style rules applied"); kinds not met are
    left out."""
    data, path = _source(source)
    result, lines = _core.statistics(data, path, _options(options))
    return {"result": result, "statistics": lines, "counts": _counts(lines)}


def render(source, *, format="png", width=None, height=None, zoom=None, background=None, **options):
    """A document drawn by the preview renderer: PNG bytes of its first root,
    or ``format="pdf"`` a PDF page per root. ``zoom`` is the command's
    --scale (pixels or points per unit, default 1); ``width`` and ``height``
    fit the page within them keeping its aspect ratio; ``background`` is
    "#rgb", "#rrggbb", "white", "black" or "none" (the default)."""
    data, path = _source(source)
    return _core.render(data, path, _options(options), format, width, height, zoom, background)


def theme(source, theme):
    """The document rewritten by a theme (a theme file's path, or the theme
    itself as a list, see docs/theme.md), as text: what ``vyrsvg theme``
    writes."""
    data, path = _source(source)
    return _core.theme(data, path, _options({"theme": theme}))


def icc(source, profile):
    """The document with an ICC colour from the profile (a path) on every
    plain colour, as text: what ``vyrsvg icc`` writes."""
    data, path = _source(source)
    return _core.icc(data, path, os.fsdecode(profile))
