#!/usr/bin/env bash
# Runs the Python package's tests (pytest) against a build tree.
#
#   run_pytest.sh PYTHON BUILD_DIR SOURCE_DIR VYRSVG CORPUS_DIR [ASAN_RUNTIME]
#
# ASAN_RUNTIME, given when the extension is built with the sanitizers, lists
# the libraries to preload into Python (which is not built with them):
# AddressSanitizer must be the first library of the process. Leak detection
# is off there, since Python leaves its objects to the end of the process on
# purpose.
# Pytest's arguments may follow after "--".
set -euo pipefail
python=$1 build=$2 source=$3
export VYR_CLI=$4 VYR_CORPUS_DIR=$5 VYR_SOURCE_DIR=$source
shift 5
if [[ $# -gt 0 && $1 != "--" ]]; then
  export LD_PRELOAD="$1${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  shift
fi
[[ $# -gt 0 && $1 == "--" ]] && shift
export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
export PYTEST_DISABLE_PLUGIN_AUTOLOAD=1
exec "$python" -m pytest -q -p no:cacheprovider "$source/tests/python" "$@"
