#!/usr/bin/python3
"""Reads QR codes in image files with Debian's zbarimg (zbar-tools), for test
programs that run under Wine and cannot start a Linux program with pipes.

  qr_reader.py --control-connect PORT [--max-seconds S]

It connects to 127.0.0.1:PORT, writes "READY" there, then reads one Linux
path of an image per line and answers one line per path:
  "DECODED <hex>"  zbarimg found symbols: its raw output (each symbol's text
                   and a newline), hex-encoded so that any byte survives
  "NOTHING"        zbarimg found no symbol in the image
  "ERROR <text>"   zbarimg failed (a missing or unreadable file)
It exits when that connection closes, and always after --max-seconds.
"""
import argparse
import os
import socket
import subprocess
import threading

HOST = "127.0.0.1"


def read(path):
    try:
        done = subprocess.run(["zbarimg", "--raw", "-q", path], capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        return "ERROR %s" % error
    if done.returncode == 0:
        return "DECODED " + done.stdout.hex()
    if done.returncode == 4:  # zbarimg: no symbol found
        return "NOTHING"
    text = done.stderr.decode("utf-8", "replace").replace("\n", " ").strip()
    return "ERROR zbarimg status %d: %s" % (done.returncode, text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--control-connect", type=int, required=True)
    parser.add_argument("--max-seconds", type=float, default=900)
    args = parser.parse_args()
    threading.Timer(args.max_seconds, lambda: os._exit(0)).start()

    conn = socket.create_connection((HOST, args.control_connect))
    conn.sendall(b"READY\n")
    pending = b""
    while True:
        data = conn.recv(65536)
        if not data:
            break
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            path = line.decode("utf-8").rstrip("\r")
            conn.sendall((read(path) + "\n").encode())
    os._exit(0)


if __name__ == "__main__":
    main()
