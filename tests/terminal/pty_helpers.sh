# Sourced by the tests that drive the binary on a pseudo-terminal from Python (pty_session.py):
# BINARY, a fresh WORK directory with the cubic sample as the current directory, and the
# helper module on the Python path.
set -euo pipefail
BINARY=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quorvel-pty-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$(dirname "${BASH_SOURCE[0]}")/../../share/samples/cubic.dat" "$WORK/"
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$WORK"
