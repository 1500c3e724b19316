# A relay on loopback in front of the local Prosody, for tests of what a client makes of the bytes
# and of the connection under it. It passes the server's bytes on in pieces of a given size, each
# a TCP segment of its own (the client's go on as they came: Prosody's parser holds back an
# element that arrives in small pieces, and it is the client that is tested). It can also swallow
# what one side sends from a given moment (hold), so that something is in flight that never
# arrives, and cut every connection through it at once, as a network that fails does: the client
# and the server each see their connection end, with no goodbye of the other's. Its port can be
# closed (what connects is refused, as when the network is gone) and opened again on the same
# number.
import asyncio
import socket

DIRECTIONS = ("to-client", "to-server")


class Relay:
    def __init__(self, upstream_port, piece):
        self.upstream_port = upstream_port
        self.piece = piece
        self.server = None
        self.number = 0          # the port, kept while it is closed
        self.links = []          # (client writer, server writer) of each open connection
        self.holding = set()     # directions swallowed from now on
        self.held = 0            # bytes swallowed since the last hold
        self.changed = asyncio.Condition()

    async def start(self):
        self.server = await asyncio.start_server(self.handle, "127.0.0.1", self.number)
        self.number = self.server.sockets[0].getsockname()[1]
        return self.port

    @property
    def port(self):
        return self.number

    async def close(self):
        """Closes the port and cuts every connection through it: the number of connections cut."""
        if self.server:
            self.server.close()
            await self.server.wait_closed()
            self.server = None
        return self.cut()

    async def open(self):
        """Opens the port again, on the same number."""
        if not self.server:
            await self.start()
        return self.port

    def stop(self):
        if self.server:
            self.server.close()
            self.server = None
        self.cut()

    def hold(self, direction):
        self.holding.add(direction)
        self.held = 0

    async def wait_held(self, seconds):
        """The bytes swallowed since the hold, once there are some; None when none came in time."""
        async def some():
            async with self.changed:
                await self.changed.wait_for(lambda: self.held > 0)
        try:
            await asyncio.wait_for(some(), seconds)
            return self.held
        except asyncio.TimeoutError:
            return None

    def cut(self):
        """Ends every connection through the relay at once; the next ones pass everything again.
        The number of connections cut."""
        links, self.links = self.links, []
        self.holding.clear()
        for pair in links:
            for writer in pair:
                writer.transport.abort()
        return len(links)

    async def pump(self, reader, writer, size, direction):
        try:
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                if direction in self.holding:
                    async with self.changed:
                        self.held += len(data)
                        self.changed.notify_all()
                    continue
                for i in range(0, len(data), size):
                    writer.write(data[i:i + size])
                    await writer.drain()
        except (OSError, asyncio.CancelledError):
            pass
        finally:
            writer.close()

    async def handle(self, reader, writer):
        try:
            up_reader, up_writer = await asyncio.open_connection("127.0.0.1", self.upstream_port)
        except OSError:
            writer.close()
            return
        writer.get_extra_info("socket").setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        pair = (writer, up_writer)
        self.links.append(pair)
        try:
            await asyncio.gather(self.pump(reader, up_writer, 65536, "to-server"),
                                 self.pump(up_reader, writer, self.piece, "to-client"))
        finally:
            if pair in self.links:
                self.links.remove(pair)
