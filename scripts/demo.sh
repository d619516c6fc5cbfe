#!/usr/bin/env bash
# Installs the Debian packages the demo needs when they are missing, builds the telvorin
# program, its plug-in and the host library (the demo preset, into build/; no tests), documents
# the bundled examples/ folder into build/demo-site/ with every texture and reference checked
# (--check), the run's report in build/demo-site/report.json, its findings as SARIF in
# report.sarif and the run as JUnit XML in report.xml beside it, and prints the path of the
# site's index page as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
install_needed_packages demo

cmake --preset demo > /dev/null
cmake --build --preset demo -j "$(nproc 2>/dev/null || echo 2)"

site=build/demo-site
rm -rf "$site"
build/bin/telvorin -o "$site/" --check --json "$site/report.json" --sarif "$site/report.sarif" --junit "$site/report.xml" examples/
echo "$(pwd)/$site/index.html"
