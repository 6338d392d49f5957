#!/usr/bin/env bash
# Runs validate_models.py with the first Python that has the jsonschema
# module (scripts/install-deps.sh installs Debian's python3-jsonschema).
#
#   bash tests/schema/model_schema_test.sh VYRSVG SOURCE_DIR [CORPUS_DIR]
set -euo pipefail
for python in python3 /usr/bin/python3; do
  if command -v "$python" >/dev/null 2>&1 && "$python" -c 'import jsonschema' 2>/dev/null; then
    exec "$python" "$(dirname "${BASH_SOURCE[0]}")/validate_models.py" "$@"
  fi
done
echo "model schema test: no Python with the jsonschema module (bash scripts/install-deps.sh)" >&2
exit 1
