#!/usr/bin/env python3
"""A TLS service on loopback that ends each answer as some servers do: the answer's body has no
length and no chunks, then close_notify, then a blocking wait for the client's own close_notify
before the socket is closed.

Usage: close_notify_server.py CERT KEY ANSWER_FILE
Prints the port it listens on, then answers every connection's one request with the bytes of
ANSWER_FILE. Ends by itself once no client has come for 30 s, or when its input closes.
"""

import os
import socket
import ssl
import sys
import threading

IDLE_SECONDS = 30


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        more = conn.recv(65536)
        if not more:
            return False
        data += more
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        more = conn.recv(65536)
        if not more:
            return False
        body += more
    return True


def serve(conn, answer):
    try:
        conn.settimeout(IDLE_SECONDS)
        if read_request(conn):
            conn.sendall(answer)
            # Sends close_notify, then blocks until the client's close_notify comes back.
            conn = conn.unwrap()
    except (OSError, ssl.SSLError):
        pass
    finally:
        conn.close()


def main():
    cert, key, answer_file = sys.argv[1:4]
    with open(answer_file, "rb") as f:
        answer = f.read()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.create_server(("127.0.0.1", 0))
    listener.settimeout(IDLE_SECONDS)
    print(listener.getsockname()[1], flush=True)
    # The test's end closes our input: stop then, whatever is under way.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while True:
        try:
            raw, _ = listener.accept()
        except OSError:
            return
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn, answer), daemon=True).start()


if __name__ == "__main__":
    main()
