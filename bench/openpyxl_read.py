#!/usr/bin/python3
"""Times openpyxl on the workbook bench_xlsx_read writes, reading every cell's value in read-only
mode, for comparison with XlsxReader. Needs python3-openpyxl (not installed by scripts/setup).

    build/bench/bench/bench_xlsx_read && /usr/bin/python3 bench/openpyxl_read.py [file]
"""
import os
import resource
import sys
import tempfile
import time

import openpyxl

path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get(
    "QUILLORA_BENCH_XLSX", os.path.join(tempfile.gettempdir(), "quillora-stock-bench.xlsx"))
start = time.perf_counter()
workbook = openpyxl.load_workbook(path, read_only=True)
cells = 0
for sheet in workbook.worksheets:
    for row in sheet.iter_rows(values_only=True):
        for value in row:
            cells += 1
workbook.close()
elapsed = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
print(f"openpyxl read-only: {elapsed * 1000:.0f} ms for {cells} cells of {os.path.getsize(path) / 1e6:.1f} MB, "
      f"peak RSS {peak:.0f} MB")
