#!/usr/bin/python3
"""Captures the X root window (what the screen shows, every window of every
program as the X server composed it) with xwd (x11-apps), for test programs
that run under Wine and cannot start a Linux program with pipes.

  root_capture.py --control-connect PORT [--max-seconds S]

It connects to 127.0.0.1:PORT, writes "READY" there, then reads one Linux
path per line, writes `xwd -root -silent` of the display in $DISPLAY to it
and answers one line per path: "DONE", or "ERROR <text>" (nothing is left
at the path then). It exits when that connection closes, and always after
--max-seconds.
"""
import argparse
import os
import socket
import subprocess
import threading

HOST = "127.0.0.1"


def capture(path):
    try:
        with open(path, "wb") as out:
            done = subprocess.run(["xwd", "-root", "-silent"], stdout=out, stderr=subprocess.PIPE, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        done = None
        text = str(error)
    if done is not None and done.returncode == 0:
        return "DONE"
    if done is not None:
        text = "xwd status %d: %s" % (done.returncode, done.stderr.decode("utf-8", "replace").replace("\n", " "))
    try:
        os.unlink(path)
    except OSError:
        pass
    return "ERROR " + text.strip()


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
            conn.sendall((capture(line.decode("utf-8").rstrip("\r")) + "\n").encode())
    os._exit(0)


if __name__ == "__main__":
    main()
