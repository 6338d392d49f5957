"""Validates model dumps against docs/model.schema.json with a real validator.

usage: validate_models.py VYRSVG SOURCE_DIR [CORPUS_DIR]

Dumps every example, every twentieth file of the corpus and every 150th
icon of the icon theme in one batch (with statistics and checks), checks
the schema itself, every dump against it, and that it refuses dumps with a
fault in a settled part while it lets the open parts grow.
"""
import copy
import json
import os
import subprocess
import sys

import jsonschema


def svg_files(folder, stride):
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            if name.endswith(".svg") and not os.path.islink(path):
                found.append(path)
    return found[::stride]


def main():
    vyrsvg, source = sys.argv[1], sys.argv[2]
    corpus = sys.argv[3] if len(sys.argv) > 3 else ""
    with open(os.path.join(source, "docs", "model.schema.json"), encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    files = svg_files(os.path.join(source, "examples"), 1)
    if corpus and os.path.isdir(os.path.join(corpus, "w3c-svg11", "svg")):
        files += svg_files(os.path.join(corpus, "w3c-svg11", "svg"), 20)
    if os.path.isdir("/usr/share/icons/breeze"):
        files += svg_files("/usr/share/icons/breeze", 150)
    files.append(os.path.join(source, "no-such-file.svg"))
    run = subprocess.run([vyrsvg, "model", "--stats", "--checks"] + files, capture_output=True, text=True)
    dumps = [json.loads(line) for line in run.stdout.splitlines()]
    if len(dumps) != len(files):
        sys.exit(f"expected {len(files)} dumps, got {len(dumps)}: {run.stderr[-2000:]}")

    failures = 0
    for dump in dumps:
        error = jsonschema.exceptions.best_match(validator.iter_errors(dump))
        if error is not None:
            failures += 1
            print(f"{dump.get('path')}: {error.message[:300]} at {list(error.absolute_path)}")

    # Faults in settled parts are refused; new fields on growing classes are not.
    house = next(d for d in dumps if d.get("path", "").endswith("house.svg"))

    def first_of_class(element, name):
        if element.get("class") == name:
            return element
        for child in element.get("children", []):
            found = first_of_class(child, name)
            if found:
                return found
        return None

    def with_change(change):
        changed = copy.deepcopy(house)
        change(changed)
        return changed

    def root(dump):
        return dump["roots"][0]

    refused = {
        "a rectangle without its fill": lambda d: first_of_class(root(d), "VyrPrtRectangleElt").pop("fill"),
        "an unknown field on a path": lambda d: first_of_class(root(d), "VyrPrtPathElt").update(extra=1),
        "an unknown transform step": lambda d: root(d)["transform"].append(["shear", 1]),
        "an opacity over 255": lambda d: root(d).update(opacity=256),
        "an unknown top-level member": lambda d: d.update(rootsCount=1),
        "children under a shape": lambda d: first_of_class(root(d), "VyrPrtPathElt").update(children=[]),
        "a colour of two channels": lambda d: root(d)["colorTable"].append([1, 2]),
    }
    allowed = {
        "a new field on the root image": lambda d: root(d).update(resolution=300),
        "a new class with fields of its own": lambda d: root(d)["children"].append(
            dict(copy.deepcopy({k: v for k, v in root(d).items() if k not in ("size", "units", "origin", "matrix",
                                                                             "colorTable", "children")}),
                 **{"class": "VyrPrtFutureFilterElt", "kernel": [1, 2]})),
        "a new member of the fill's pattern": lambda d: first_of_class(root(d), "VyrPrtRectangleElt")["fill"][
            "pattern"].update(tile=None),
    }
    for name, change in refused.items():
        if validator.is_valid(with_change(change)):
            failures += 1
            print(f"the schema accepts {name}")
    for name, change in allowed.items():
        error = jsonschema.exceptions.best_match(validator.iter_errors(with_change(change)))
        if error is not None:
            failures += 1
            print(f"the schema refuses {name}: {error.message[:200]}")

    print(f"{len(dumps)} dumps validated, {failures} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
