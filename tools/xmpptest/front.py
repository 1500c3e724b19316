# A TLS front before the local Prosody that can ask its clients for a TLS renegotiation, which
# Prosody itself never does. A client's stream passes as it is until the server's <proceed/>;
# then the front does the client's TLS itself (TLS 1.2, with the server's certificate, through
# Debian's python3-openssl: Python's own ssl module cannot ask for a renegotiation) and its own
# STARTTLS towards Prosody, and passes what is inside both ways.
#
# On request it sends each client a HelloRequest and then lets the server's next bytes go out
# right behind it, before it reads anything more of the client: the client meets the request and
# a record of data at once, as it would from a server that renegotiates while the stream is busy.
#
# Each connection runs on a thread of its own; the counts are read under a lock:
#   connections   clients that reached the front
#   requests      renegotiations asked for (HelloRequests sent)
#   renegotiated  renegotiations the clients carried through (a new Finished message came)
import select
import socket
import ssl
import threading
import time

from OpenSSL import SSL

WAIT_BEHIND = 30       # seconds the front waits for the server's bytes that go behind a request
CHUNK = 65536


class Front:
    def __init__(self, upstream_port, cert, key, authority):
        self.upstream_port = upstream_port
        self.authority = authority
        self.lock = threading.Lock()
        self.changed = threading.Condition(self.lock)
        self.counts = {"connections": 0, "requests": 0, "renegotiated": 0}
        self.links = []
        self.context = SSL.Context(SSL.TLS_SERVER_METHOD)
        self.context.set_min_proto_version(SSL.TLS1_2_VERSION)
        self.context.set_max_proto_version(SSL.TLS1_2_VERSION)
        self.context.use_certificate_file(cert)
        self.context.use_privatekey_file(key)
        # What is left of a partial write is sent again from a new buffer.
        self.context.set_mode(0x2)  # SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.stopping = False
        threading.Thread(target=self.accept, daemon=True).start()

    def add(self, key):
        with self.changed:
            self.counts[key] += 1
            self.changed.notify_all()

    def report(self):
        with self.lock:
            return " ".join("%s=%d" % kv for kv in self.counts.items())

    def accept(self):
        while not self.stopping:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.add("connections")
            link = Link(self, client)
            with self.lock:
                self.links.append(link)
            threading.Thread(target=link.run, daemon=True).start()

    def renegotiate(self, seconds):
        """Asks every client that is through its first handshake; the number asked once each
        request went out, or None when none went out in time."""
        with self.lock:
            links = [link for link in self.links if link.secure and not link.closed]
        for link in links:
            link.ask()
        with self.changed:
            self.changed.wait_for(lambda: all(link.asked.is_set() or link.closed for link in links), seconds)
            sent = sum(1 for link in links if link.asked.is_set())
        return sent or None

    def stop(self):
        self.stopping = True
        self.listener.close()
        with self.lock:
            links = list(self.links)
        for link in links:
            link.close()


class Link:
    """One client: its socket, the connection to Prosody, and the bytes waiting for each."""

    def __init__(self, front, client):
        self.front = front
        self.client = client
        self.upstream = None
        self.tls = None       # the client's TLS (pyOpenSSL), once it started
        self.secure = False   # through the first handshake with both sides
        self.closed = False
        self.wake_r, self.wake_w = socket.socketpair()
        self.asking = False
        self.asked = threading.Event()
        self.behind = False   # a request went out: the client waits until the server's next bytes did

    def ask(self):
        self.asking = True
        try:
            self.wake_w.send(b"x")
        except OSError:
            pass

    def close(self):
        self.closed = True
        for s in (self.client, self.upstream, self.wake_w):
            try:
                if s:
                    s.close()
            except OSError:
                pass
        with self.front.changed:
            self.front.changed.notify_all()

    def run(self):
        try:
            self.upstream = socket.create_connection(("127.0.0.1", self.front.upstream_port), timeout=30)
            if self.pass_until_proceed():
                self.start_tls()
                self.pass_records()
        except (OSError, SSL.Error, ssl.SSLError, ValueError):
            pass
        finally:
            self.close()

    def pass_until_proceed(self):
        """The stream in the clear, both ways, until the server said <proceed/>."""
        seen = b""
        while True:
            ready, _, _ = select.select([self.client, self.upstream], [], [], 60)
            if not ready:
                return False
            for s in ready:
                data = s.recv(CHUNK)
                if not data:
                    return False
                (self.upstream if s is self.client else self.client).sendall(data)
                if s is self.upstream:
                    seen = (seen + data)[-4096:]
                    if b"<proceed" in seen:
                        return True

    def start_tls(self):
        context = ssl.create_default_context(cafile=self.front.authority)
        context.maximum_version = ssl.TLSVersion.TLSv1_2
        self.upstream = context.wrap_socket(self.upstream, server_hostname="localhost")
        # pyOpenSSL uses the descriptor itself: a Python time-out would make it non-blocking.
        self.client.setblocking(True)
        self.tls = SSL.Connection(self.front.context, self.client)
        self.tls.set_accept_state()
        self.tls.do_handshake()
        self.client.setblocking(False)
        self.upstream.setblocking(False)
        self.finished = self.tls.get_peer_finished()
        self.secure = True

    def pass_records(self):
        to_client = b""
        to_server = b""
        behind_deadline = 0
        while not self.closed:
            if self.asking and not self.behind:
                self.asking = False
                self.tls.renegotiate()
                self.tls.do_handshake()  # sends the HelloRequest; the client's answer comes later
                self.behind = True
                behind_deadline = time.monotonic() + WAIT_BEHIND
                self.front.add("requests")
                self.asked.set()
            if self.behind and time.monotonic() > behind_deadline:
                self.behind = False
            readers = [self.upstream, self.wake_r]
            if not self.behind:
                readers.append(self.client)
            writers = ([self.client] if to_client else []) + ([self.upstream] if to_server else [])
            pending = self.upstream.pending() or (not self.behind and self.tls.pending())
            ready_r, ready_w, _ = select.select(readers, writers, [], 0 if pending else 1)
            if self.wake_r in ready_r:
                self.wake_r.recv(64)
            if self.upstream in ready_r or self.upstream.pending():
                try:
                    data = self.upstream.recv(CHUNK)
                    if not data:
                        return
                    to_client += data
                except ssl.SSLWantReadError:
                    pass
            if not self.behind and (self.client in ready_r or self.tls.pending()):
                try:
                    data = self.tls.recv(CHUNK)
                    to_server += data
                except (SSL.WantReadError, SSL.WantWriteError):
                    pass
                except SSL.ZeroReturnError:
                    return
                # Each handshake ends with a Finished message of its own.
                if self.tls.get_peer_finished() != self.finished:
                    self.finished = self.tls.get_peer_finished()
                    self.front.add("renegotiated")
            if to_client:
                try:
                    sent = self.tls.send(to_client)
                    to_client = to_client[sent:]
                    if sent and self.behind:
                        self.behind = False  # the record went out right behind the request
                except (SSL.WantReadError, SSL.WantWriteError):
                    pass
            if to_server:
                try:
                    sent = self.upstream.send(to_server)
                    to_server = to_server[sent:]
                except (ssl.SSLWantReadError, ssl.SSLWantWriteError):
                    pass


