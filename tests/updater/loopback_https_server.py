#!/usr/bin/env python3
"""The updater tests' HTTPS server: serves scripted routes on loopback addresses only,
logs every request, and stops by itself.

  loopback_https_server.py --routes ROUTES.json --log LOG --ready READY
      --listen ADDRESS,CERT,KEY [--listen ...] [--port 443] [--lifetime SECONDS] [--stop-file FILE]

ROUTES.json maps a request path to a list of responses, served in turn; the last one
repeats. A response is {"status": 200} with one of "body" (text), "body_file" (a path),
"body_size" (that many bytes of the test pattern), and "location" for a redirect.
Each request adds "HOST PATH STATUS" to LOG. READY is written once every address listens.
"""

import argparse
import http.server
import ipaddress
import json
import os
import socket
import ssl
import sys
import threading
import time


def pattern(size):
    """The bytes a body_size response carries; the tests compute the same."""
    return bytes((i * 31 + 7) & 0xFF for i in range(size))


class Routes:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.table = json.load(f)
        self.served = {}
        self.lock = threading.Lock()

    def next(self, path):
        with self.lock:
            responses = self.table.get(path)
            if not responses:
                return {"status": 404}
            turn = self.served.get(path, 0)
            self.served[path] = turn + 1
            return responses[min(turn, len(responses) - 1)]


def make_handler(routes, log):
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        timeout = 20

        def setup(self):
            self.request.settimeout(self.timeout)
            self.request.do_handshake()
            super().setup()

        def do_GET(self):
            response = routes.next(self.path)
            status = int(response["status"])
            if "body_file" in response:
                with open(response["body_file"], "rb") as f:
                    body = f.read()
            elif "body_size" in response:
                body = pattern(int(response["body_size"]))
            else:
                body = response.get("body", "").encode("utf-8")
            with log_lock, open(log, "a", encoding="utf-8") as f:
                f.write(f"{self.headers.get('Host', '-')} {self.path} {status}\n")
            self.send_response(status)
            if "location" in response:
                self.send_header("Location", response["location"])
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Refused handshakes are part of the tests (an untrusted certificate).
        pass


def serve(address, cert, key, port, handler):
    ip = ipaddress.ip_address(address)
    if not ip.is_loopback:
        sys.exit(f"not a loopback address: {address}")
    family = socket.AF_INET6 if ip.version == 6 else socket.AF_INET
    server_class = type("LoopbackServer", (Server,), {"address_family": family, "allow_reuse_address": True})
    server = server_class((address, port), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    # The handshake happens in the request's own thread, so a stalled client cannot hold up the others.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
    thread.start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--listen", action="append", required=True)
    parser.add_argument("--port", type=int, default=443)
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--stop-file")
    args = parser.parse_args()

    routes = Routes(args.routes)
    handler = make_handler(routes, args.log)
    servers = []
    for listener in args.listen:
        address, cert, key = listener.split(",")
        servers.append(serve(address, cert, key, args.port, handler))
    with open(args.ready, "w", encoding="utf-8") as f:
        f.write(f"{os.getpid()}\n")

    end = time.monotonic() + args.lifetime
    while time.monotonic() < end:
        if args.stop_file and os.path.exists(args.stop_file):
            break
        time.sleep(0.1)
    for server in servers:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
