#!/usr/bin/env python3
"""Runs the Windows program under wine in a terminal, as a treasurer sees it in a console
window: the four summary lines show as UTF-8, the console's code page is the same after
the run as before it, and Ctrl+C while the file is written ends the run with one line and
exit status 1, the earlier output file intact and no temporary file left.

Usage: console_test.py EMULATOR PROGRAM GENERATOR EXAMPLE_DIR
EMULATOR runs a Windows program (tools/windows/wine-run), PROGRAM is lastschrift.exe,
GENERATOR a command that makes a working directory (generate_workdir), EXAMPLE_DIR the
example working directory (examples/ with xsd/).
"""
import fcntl
import os
import pathlib
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time

RECORDS = 300000
EARLIER = b"<frueher/>\n"
INTERRUPTED = "❌ Abgebrochen durch das Signal Strg+C\n"
# What wine's console adds around the text: control sequences, carriage returns, the
# echo of Ctrl+C.
DECORATION = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r|\^C")


def as_wine_console_shows(text):
    """Wine's console shows a character beyond U+FFFF as two replacement characters, even
    when it is handed over correctly (WriteConsoleW of the surrogate pair shows the same);
    a console window of Windows shows the character itself."""
    return "".join("\ufffd\ufffd" if ord(c) > 0xFFFF else c for c in text)


def take_terminal():
    """In the new session of the child: its standard input, the terminal, becomes the
    session's controlling terminal, so that Ctrl+C typed there interrupts the program."""
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Terminal:
    """One program under the emulator with a pseudo-terminal as its console and controlling
    terminal; standard error goes to a pipe of its own."""

    def __init__(self, command, cwd):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(command, cwd=cwd, stdin=slave, stdout=slave,
                                        stderr=subprocess.PIPE, close_fds=True,
                                        start_new_session=True, preexec_fn=take_terminal,
                                        env=dict(os.environ, LC_ALL="C.UTF-8"))
        os.close(slave)
        self.received = b""

    def read_for(self, seconds):
        """Takes what the terminal shows, for at most `seconds`; False once it is closed."""
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the program ended and closed its side
            return False
        self.received += data
        return bool(data)

    def type(self, data):
        os.write(self.master, data)

    def finish(self, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.read_for(0.2):
            if self.process.poll() is not None and not select.select([self.master], [], [], 0)[0]:
                break
        stderr = self.process.communicate(timeout=max(1, deadline - time.monotonic()))[1]
        os.close(self.master)
        text = DECORATION.sub("", self.received.decode("utf-8", errors="replace"))
        return self.process.returncode, text, stderr


def example_directory(scratch, example_dir, program):
    """The example working directory with the program in it, as in the zip."""
    work = scratch / "beispiel"
    shutil.copytree(example_dir, work, ignore=shutil.ignore_patterns("output"))
    shutil.copy(program, work / "lastschrift.exe")
    return work


def summary_through_a_pipe(emulator, work):
    """The bytes the program writes for the example when its output is no console."""
    run = subprocess.run([emulator, "lastschrift.exe"], cwd=work, capture_output=True, check=True)
    return run.stdout.decode("utf-8")


def summary_in_a_console(emulator, work, summary):
    status, text, stderr = Terminal([emulator, "lastschrift.exe"], work).finish()
    problems = []
    if status != 0:
        problems.append(f"exit status {status}")
    if text != as_wine_console_shows(summary):
        problems.append(f"the console shows {text!r}")
    if stderr:
        problems.append(f"standard error {stderr!r}")
    return problems


def code_page_given_back(emulator, work, summary):
    """cmd tells the console's code page before and after the program, in one console."""
    (work / "codepage.cmd").write_bytes(b"@echo off\r\nchcp\r\nlastschrift.exe\r\nchcp\r\n")
    status, text, stderr = Terminal([emulator, "cmd", "/c", "codepage.cmd"], work).finish()
    (work / "codepage.cmd").unlink()
    pages = re.findall(r"code page: (\d+)", text)
    problems = []
    if status != 0:
        problems.append(f"exit status {status}")
    if len(pages) != 2 or pages[0] != pages[1] or pages[0] == "65001":
        problems.append(f"code pages before and after: {pages} in {text!r}")
    if as_wine_console_shows(summary) not in text:
        problems.append(f"no summary in {text!r}")
    return problems


def ctrl_c_while_writing(emulator, program, generator, scratch):
    work = scratch / "lang"
    subprocess.run(generator + [str(work), str(RECORDS)], check=True, stdout=subprocess.DEVNULL)
    output = work / "output"
    output.mkdir()
    (output / "lastschrift.xml").write_bytes(EARLIER)
    terminal = Terminal([emulator, program], work)
    deadline = time.monotonic() + 120
    while len(os.listdir(output)) < 2:  # the hidden temporary file is there: it is writing
        if terminal.process.poll() is not None or time.monotonic() > deadline:
            terminal.process.kill()
            return [f"the run never reached the writing of its file: {terminal.finish()}"]
        terminal.read_for(0.002)
    terminal.type(b"\x03")
    status, text, stderr = terminal.finish()
    problems = []
    if status != 1:
        problems.append(f"exit status {status}, expected 1")
    if text != INTERRUPTED:
        problems.append(f"the console shows {text!r}")
    if stderr:
        problems.append(f"standard error {stderr!r}")
    if sorted(os.listdir(output)) != ["lastschrift.xml"]:
        problems.append(f"output holds {sorted(os.listdir(output))}")
    if (output / "lastschrift.xml").read_bytes() != EARLIER:
        problems.append("the earlier file changed")
    return problems


def main(emulator, program, generator, example_dir):
    scratch = pathlib.Path(tempfile.mkdtemp())
    try:
        work = example_directory(scratch, example_dir, program)
        summary = summary_through_a_pipe(emulator, work)
        checks = [
            ("the summary in a console", lambda: summary_in_a_console(emulator, work, summary)),
            ("the code page after the run", lambda: code_page_given_back(emulator, work, summary)),
            ("Ctrl+C while writing",
             lambda: ctrl_c_while_writing(emulator, program, generator, scratch)),
        ]
        failed = False
        for name, check in checks:
            problems = check()
            print(f"{name}: {'; '.join(problems) or 'as expected'}")
            failed = failed or bool(problems)
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4]))
