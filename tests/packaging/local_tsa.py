#!/usr/bin/env python3
"""A timestamping authority on 127.0.0.1 for the timestamp step's test: it
answers each RFC 3161 request posted to it with `openssl ts -reply` under the
given configuration. It listens on a port the system chooses, writes the
port to PORT_FILE, and serves until it is ended.

Usage: local_tsa.py PORT_FILE OPENSSL_CONFIG
"""
import subprocess
import sys
import tempfile
from http.server import BaseHTTPRequestHandler, HTTPServer
from pathlib import Path


class Authority(BaseHTTPRequestHandler):
    config = None

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        request = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as scratch:
            query, reply = Path(scratch) / "query.tsq", Path(scratch) / "reply.tsr"
            query.write_bytes(request)
            result = subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile", str(query),
                                     "-out", str(reply)], capture_output=True, text=True)
            if result.returncode != 0 or not reply.is_file():
                self.send_error(500, result.stderr.strip()[:200])
                return
            answer = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *_):
        pass


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    Authority.config = argv[2]
    server = HTTPServer(("127.0.0.1", 0), Authority)
    Path(argv[1]).write_text(str(server.server_address[1]))
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
