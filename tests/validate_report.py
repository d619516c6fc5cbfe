"""Validates a run report against the report schema: validate_report.py SCHEMA REPORT."""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as schema_file, open(sys.argv[2], encoding="utf-8") as report_file:
    schema = json.load(schema_file)
    report = json.load(report_file)
validator = jsonschema.Draft202012Validator(schema)
validator.check_schema(schema)
errors = sorted(validator.iter_errors(report), key=lambda error: list(error.absolute_path))
for error in errors:
    print(f"{sys.argv[2]}: {'/'.join(map(str, error.absolute_path)) or '(document)'}: {error.message}", file=sys.stderr)
sys.exit(1 if errors else 0)
