#!/usr/bin/env python3
"""Interrupts real runs of the program while it writes a long list's file: SIGINT, SIGTERM
and SIGHUP end it with one failure line and exit status 1, SIGKILL ends it at once; in
every case the earlier output file stays as it was and no temporary file is left.

Usage: interruption_test.py BINARY GENERATOR
"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RECORDS = 300000
EARLIER = b"<frueher/>\n"
# Only a guard against a run that hangs, never a measure: a build under AddressSanitizer on
# a loaded machine takes several times as long to read the list as an optimised one.
HANG_LIMIT = 240
LINES = {
    signal.SIGINT: "❌ Abgebrochen durch das Signal SIGINT (Strg+C)\n",
    signal.SIGTERM: "❌ Abgebrochen durch das Signal SIGTERM\n",
    signal.SIGHUP: "❌ Abgebrochen durch das Signal SIGHUP\n",
    signal.SIGKILL: "",
}


def writing_output(pid, output):
    """True once the process holds a file open in the output directory."""
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            if target.startswith(str(output) + "/"):
                return True
    except OSError:
        pass
    return False


def interrupt(binary, work, signal_number):
    output = work / "output"
    (output / "lastschrift.xml").write_bytes(EARLIER)
    process = subprocess.Popen([binary], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + HANG_LIMIT
    while not writing_output(process.pid, output):
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            return f"the run never reached the writing of its file: {process.communicate()}"
        time.sleep(0.002)
    process.send_signal(signal_number)
    stdout, stderr = process.communicate(timeout=HANG_LIMIT)
    expected_status = -signal.SIGKILL if signal_number == signal.SIGKILL else 1
    problems = []
    if process.returncode != expected_status:
        problems.append(f"exit status {process.returncode}, expected {expected_status}")
    if stdout.decode() != LINES[signal_number]:
        problems.append(f"standard output {stdout!r}")
    if stderr:
        problems.append(f"standard error {stderr!r}")
    if sorted(os.listdir(output)) != ["lastschrift.xml"]:
        problems.append(f"output holds {sorted(os.listdir(output))}")
    if (output / "lastschrift.xml").read_bytes() != EARLIER:
        problems.append("the earlier file changed")
    return "; ".join(problems)


def main(binary, generator):
    scratch = pathlib.Path(tempfile.mkdtemp())
    try:
        work = scratch / "work"
        subprocess.run([generator, str(work), str(RECORDS)], check=True, stdout=subprocess.DEVNULL)
        (work / "output").mkdir()
        failed = False
        for signal_number in LINES:
            problem = interrupt(binary, work, signal_number)
            name = signal.Signals(signal_number).name
            print(f"{name} while writing: {problem or 'earlier file intact, nothing left'}")
            failed = failed or bool(problem)
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
