#!/usr/bin/env bash
# Builds the project (the default preset, into build/), documents the bundled examples/ folder
# into build/demo-site/ with every texture and reference checked (--check) and the run's
# report in build/demo-site/report.json, and prints the path of the site's index page.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default > /dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"

site=build/demo-site
rm -rf "$site"
build/bin/telvorin -o "$site/" --check --json "$site/report.json" examples/
echo "$(pwd)/$site/index.html"
