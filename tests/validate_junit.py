"""Reads a JUnit XML file as a test dashboard does, with junitparser, and prints what it
counts: {"tests": N, "failures": N, "errors": N, "cases": [[NAME, [TYPE, ...]], ...]}.
Exits 1 when the file cannot be read or its suite's own counts differ from its cases'."""
import json
import sys

from junitparser import Error, Failure, JUnitXml

xml = JUnitXml.fromfile(sys.argv[1])
suites = list(xml)
cases = [(case.name, [result.type for result in case.result]) for suite in suites for case in suite]
counted = {
    "tests": len(cases),
    "failures": sum(1 for suite in suites for case in suite if any(isinstance(r, Failure) for r in case.result)),
    "errors": sum(1 for suite in suites for case in suite if any(isinstance(r, Error) for r in case.result)),
}
declared = {"tests": sum(s.tests for s in suites), "failures": sum(s.failures for s in suites), "errors": sum(s.errors for s in suites)}
if counted != declared:
    sys.exit(f"{sys.argv[1]}: the suite says {declared}, its cases are {counted}")
print(json.dumps(dict(counted, cases=cases)))
