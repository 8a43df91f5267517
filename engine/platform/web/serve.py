#!/usr/bin/env python3
"""Serves the browser build (build/web) over HTTP: `make serve-web`, or `make serve-web HOST=0.0.0.0` for a
phone on the same network. Prints the address to open."""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",  # needed for streaming compilation
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt game is picked up by a reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.quiet:
            return
        super().log_message(fmt, *args)


def lan_addresses():
    """The addresses another machine on the network can reach this one at (best effort)."""
    found = set()
    try:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
        found.add(s.getsockname()[0])
        s.close()
    except OSError:
        pass
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--quiet", action="store_true", help="no line per request")
    p.add_argument("folder")
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        print(f"serve-web: cannot listen on {a.host}:{a.port}: {e.strerror} (try PORT=...)", file=sys.stderr)
        return 2
    server.quiet = a.quiet
    port = server.server_address[1]
    if a.host in ("0.0.0.0", ""):
        print(f"serve-web: open http://127.0.0.1:{port}/ here", flush=True)
        for addr in lan_addresses():
            print(f"serve-web: open http://{addr}:{port}/ on a phone on the same network", flush=True)
    else:
        print(f"serve-web: open http://{a.host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
