#!/usr/bin/env python3
"""Listens on a port of 127.0.0.1 for a bounded time and writes the first line of every
connection it receives to a log, so that a test can show that nothing connected.

Usage: connection_recorder.py PORT LOG SECONDS
The log exists (empty) once the port listens; the recorder stops by itself after SECONDS.
"""
import socket
import sys
import time


def record(port, log_path, seconds):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)
    listener.settimeout(0.2)
    deadline = time.monotonic() + seconds
    with open(log_path, "w", encoding="utf-8") as log:
        log.flush()
        while time.monotonic() < deadline:
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                continue
            log.write(first_line(connection) + "\n")
            log.flush()
            connection.close()


def first_line(connection):
    connection.settimeout(1)
    try:
        data = connection.recv(1024)
    except OSError:
        data = b""
    return data.split(b"\r\n")[0].decode("latin-1") or "(connection without data)"


if __name__ == "__main__":
    record(int(sys.argv[1]), sys.argv[2], float(sys.argv[3]))
