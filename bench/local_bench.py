# Helpers of the benchmark scripts that drive `qev local server` (imported with PYTHONPATH=bench): the server's
# memory and bytes written from /proc, a sampler of peaks, bodies to PUT, slow, steady and whole readers of a blob, a
# load of keep-alive connections from several processes, a server's first answer, a command's rusage, and the rows.
import http.client, json, math, multiprocessing, os, signal, socket, statistics, subprocess, sys, threading, time
import urllib.parse

MiB = 1 << 20


def mib(n):
    return n / MiB


def status_field(pid, field="VmRSS"):
    """A size field of /proc/PID/status in bytes (0 when absent)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0


def write_bytes(pid):
    """The bytes the process has sent to storage so far: write_bytes of /proc/PID/io."""
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("write_bytes:"):
                return int(line.split()[1])
    raise SystemExit(f"no write_bytes in /proc/{pid}/io")


def settled_writes(pid, quiet, limit):
    """write_bytes of the process once it has stayed the same for `quiet` seconds (or after `limit` seconds of the
    wait)."""
    begun = changed = time.monotonic()
    value = write_bytes(pid)
    while (now := time.monotonic()) - changed < quiet and now - begun < limit:
        time.sleep(0.05)
        if (now := write_bytes(pid)) != value:
            value, changed = now, time.monotonic()
    return value


def measured_run(command, errors):
    """Runs `command`, its output dropped and its errors written to the file `errors`. Returns its exit code, its wall
    seconds, the bytes it sent to storage and its peak RSS in bytes: the rusage of the child as it is waited for."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, errors, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    start = time.monotonic()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.monotonic() - start
    return os.waitstatus_to_exitcode(status), seconds, usage.ru_oublock * 512, usage.ru_maxrss * 1024


class Peaks:
    """Samples values in a thread of its own every `every` seconds and keeps the peak of each since `reset`."""

    def __init__(self, probes, every):
        self.probes = probes  # name -> function of no argument
        self.every = every
        self.lock = threading.Lock()
        self.running = True
        self.reset()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def now(self, name):
        return self.probes[name]()

    def reset(self):
        """Starts the peaks over at the current values, which it returns."""
        current = {name: probe() for name, probe in self.probes.items()}
        with self.lock:
            self.peak = dict(current)
        return current

    def peaks(self):
        with self.lock:
            return dict(self.peak)

    def _run(self):
        while self.running:
            current = {name: probe() for name, probe in self.probes.items()}
            with self.lock:
                for name, value in current.items():
                    self.peak[name] = max(self.peak[name], value)
            time.sleep(self.every)

    def stop(self):
        self.running = False
        self.thread.join()


def memory_peaks(pid, every=0.01):
    """The server's RSS and anonymous RSS, sampled every 10 ms."""
    return Peaks({"rss": lambda: status_field(pid), "anon": lambda: status_field(pid, "RssAnon")}, every)


class Body:
    """A body of `size` bytes of one random MiB repeated; iterated, it is a chunked body of 1 MiB chunks."""

    def __init__(self, size):
        self.left = size
        self.block = os.urandom(MiB)

    def read(self, n=-1):
        if self.left <= 0:
            return b""
        take = min(self.left, len(self.block), n if n > 0 else len(self.block))
        self.left -= take
        return self.block[:take]

    def __iter__(self):
        while True:
            block = self.read(MiB)
            if not block:
                return
            yield block


def connect(url, timeout=600):
    target = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(target.hostname, target.port, timeout=timeout)
    connection.blocksize = MiB
    return connection


def put(connection, path, size, framing="length", headers=None):
    """PUTs `size` bytes to `path`; returns the answer's status."""
    headers = dict(headers or {})
    body = Body(size)
    if framing == "length":
        headers["Content-Length"] = str(size)
        connection.request("PUT", path, body=body, headers=headers)
    else:
        connection.request("PUT", path, body=iter(body), headers=headers, encode_chunked=True)
    answer = connection.getresponse()
    answer.read()
    return answer.status


def get(connection, path):
    """GETs `path` to its end; returns the status and the bytes received."""
    connection.request("GET", path)
    answer = connection.getresponse()
    received = 0
    while True:
        chunk = answer.read(MiB)
        if not chunk:
            break
        received += len(chunk)
    return answer.status, received


def json_request(url, method, path, text=None, check=True):
    """Sends a request of the configuration API (a JSON body if `text`); returns its status and body. An answer of
    400 or more ends the run when `check`."""
    connection = connect(url, 60)
    connection.request(method, path, body=None if text is None else text.encode(),
                       headers={} if text is None else {"Content-Type": "application/json"})
    answer = connection.getresponse()
    body = answer.read()
    connection.close()
    if check and answer.status >= 400:
        raise SystemExit(f"{method} {path}: {answer.status} {body[:300]!r}")
    return answer.status, body


def wait_job(url, answer, what, limit=120.0, every=0.01):
    """Polls the job of a write of the configuration API, whose answer's body `answer` links its status, until it is
    no longer pending (at most `limit` seconds); a job that did not succeed ends the run."""
    link = urllib.parse.urlsplit(json.loads(answer)["href"])
    path = link.path + (f"?{link.query}" if link.query else "")
    end = time.monotonic() + limit
    while True:
        status, body = json_request(url, "GET", path, check=False)
        if status != 202:
            break
        if time.monotonic() > end:
            raise SystemExit(f"{what}: its job still pending after {limit:.0f} s")
        time.sleep(every)
    if status >= 400 or json.loads(body).get("status") != "success":
        raise SystemExit(f"{what}: its job ended {status} {body[:300]!r}")


def make_catalog(url, catalog, layers, limit=120.0):
    """Makes `catalog` through the server's configuration API (also in a catalog in memory), with `layers` as
    (id, layer type, volume type) triples, and waits, as a client must, until its job succeeded and the catalog lists
    every layer (at most `limit` seconds each): the creation is answered before the layers are there."""
    made = [
        f'{{"id": "{id}", "name": "{id}", "summary": "s", "description": "d", "layerType": "{kind}", '
        f'"volume": {{"volumeType": "{volume}"}}, "contentType": "application/octet-stream", '
        f'"partitioning": {{"scheme": "generic"}}}}'
        for id, kind, volume in layers
    ]
    _, answer = json_request(url, "POST", "/config/v1/catalogs",
                             f'{{"id": "{catalog}", "name": "{catalog}", "summary": "s", "description": "d", '
                             f'"layers": [{", ".join(made)}]}}')
    wait_job(url, answer, f"the creation of the catalog {catalog}", limit)
    wanted, end = {id for id, _, _ in layers}, time.monotonic() + limit
    while True:
        status, body = json_request(url, "GET", f"/config/v1/catalogs/zri:local:data:::{catalog}", check=False)
        if status == 200 and wanted <= {layer.get("id") for layer in json.loads(body).get("layers", [])}:
            return
        if time.monotonic() > end:
            raise SystemExit(f"the catalog {catalog}: its layers {sorted(wanted)} not all listed after {limit:.0f} s")
        time.sleep(0.05)


def first_answer(binary, folder, path, errors, limit=600.0):
    """The seconds from the launch of `binary local server --offline-mode` on the local folder `folder` until its first
    answer 200 to a GET of `path` (asked again every 2 ms until then), its errors written to the file `errors`; the
    server is then ended (SIGINT) and waited for."""
    environment = dict(os.environ, OSTREL_LOCAL_FOLDER=folder)
    with open(errors, "w") as log:
        start = time.monotonic()
        server = subprocess.Popen([binary, "local", "server", "--offline-mode", "--port", "0", "--quiet"],
                                  env=environment, stdout=subprocess.PIPE, stderr=log, text=True)
    try:
        url = server.stdout.readline().strip()
        if not url:
            raise SystemExit(f"the local server of {binary} did not start (its errors in {errors})")
        answered(url, path, start + limit, f"the local server of {binary}")
        return time.monotonic() - start
    finally:
        server.send_signal(signal.SIGINT)
        server.wait()


def answered(url, path, deadline, what):
    """Asks GET `path` of the server at `url` every 2 ms until it answers 200, at the latest by `deadline` (of
    time.monotonic), after which the run ends."""
    status = None
    while time.monotonic() < deadline:
        try:
            connection = connect(url, max(1.0, deadline - time.monotonic()))
            connection.request("GET", path)
            answer = connection.getresponse()
            answer.read()
            connection.close()
            status = answer.status
            if status == 200:
                return
        except OSError:
            pass
        time.sleep(0.002)
    raise SystemExit(f"{what}: no answer 200 to GET {path} by the deadline (the last: {status})")


def slow_readers(url, path, memory, count=4, take=65536, hold=3.0):
    """`count` readers of `path`, each taking the head and `take` bytes, then holding its GET open without reading
    for `hold` seconds. Returns the server's memory before, its peaks while they held and its memory once they
    closed (dicts of "rss" and "anon")."""
    target = urllib.parse.urlsplit(url)
    before = memory.reset()
    readers = []
    for _ in range(count):
        reader = socket.create_connection((target.hostname, target.port), timeout=60)
        reader.sendall(f"GET {path} HTTP/1.1\r\nHost: {target.hostname}\r\n\r\n".encode())
        readers.append(reader)
    heads = []
    for reader in readers:
        taken = b""
        while len(taken) < take:
            data = reader.recv(65536)
            if not data:
                break
            taken += data
        heads.append(taken[:12].decode(errors="replace"))
    time.sleep(hold)
    held = memory.peaks()
    for reader in readers:
        reader.close()
    time.sleep(1.0)
    after = {"rss": memory.now("rss"), "anon": memory.now("anon")}
    if any(not head.startswith("HTTP/1.1 200") for head in heads):
        raise SystemExit(f"slow readers of {path}: {heads}")
    return before, held, after


def whole_readers(url, path, memory, count=4):
    """`count` concurrent GETs of `path` to its end. Returns the seconds all took, the server's memory before and
    its peaks while they ran, and the bytes each received."""
    before = memory.reset()
    results = [None] * count

    def read(i):
        connection = connect(url)
        results[i] = get(connection, path)
        connection.close()

    threads = [threading.Thread(target=read, args=(i,)) for i in range(count)]
    start = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    seconds = time.monotonic() - start
    held = memory.peaks()
    if any(result is None or result[0] != 200 for result in results):
        raise SystemExit(f"whole readers of {path}: {results}")
    return seconds, before, held, [result[1] for result in results]


class KeptConnection:
    """A keep-alive HTTP/1.1 connection on a plain socket, for loops of requests (far less work a request than
    http.client's): answers are read by their Content-Length, into one buffer. Connects again after an answer that
    closes its connection."""

    def __init__(self, url, timeout=600):
        target = urllib.parse.urlsplit(url)
        self.address = (target.hostname, target.port)
        self.host = f"{target.hostname}:{target.port}"
        self.timeout = timeout
        self.sock = None
        self.view = memoryview(bytearray(MiB))

    def request(self, method, path, body=None):
        """Sends a request, with the blocks of `body` (a list of bytes-like) as its body if given, and reads its answer
        to the end. Returns the status and the bytes of the answer's body."""
        if self.sock is None:
            self.sock = socket.create_connection(self.address, timeout=self.timeout)
            self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        head = f"{method} {path} HTTP/1.1\r\nHost: {self.host}\r\n"
        if body is not None:
            length = sum(len(block) for block in body)
            head += f"Content-Type: application/octet-stream\r\nContent-Length: {length}\r\n"
        head = (head + "\r\n").encode()
        try:
            if body is not None and length <= 65536:
                self.sock.sendall(b"".join([head, *body]))
            else:
                self.sock.sendall(head)
                for block in body or []:
                    self.sock.sendall(block)
            return self._answer()
        except BaseException:
            self.close()
            raise

    def _answer(self):
        data = b""
        while (end := data.find(b"\r\n\r\n")) < 0:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the connection closed before an answer")
            data += chunk
        lines = data[:end].decode(errors="replace").split("\r\n")
        status, length, close = int(lines[0].split(" ", 2)[1]), None, False
        for line in lines[1:]:
            key, _, value = line.partition(":")
            key, value = key.strip().lower(), value.strip().lower()
            if key == "content-length":
                length = int(value)
            elif key == "connection":
                close = value == "close"
            elif key == "transfer-encoding":
                raise ConnectionError(f"an answer of {value} framing, which this client does not read")
        if length is None:
            raise ConnectionError(f"an answer with no Content-Length: {lines[0]}")
        left = length - (len(data) - end - 4)
        while left > 0:
            n = self.sock.recv_into(self.view[:min(left, len(self.view))])
            if n == 0:
                raise ConnectionError("the connection closed within an answer")
            left -= n
        if close:
            self.close()
        return status, length

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None


class Load:
    """`concurrency` keep-alive connections (KeptConnection) of `url` sending request after request at once, from at
    most `processes` client processes (forked, a thread a connection), for `warmup` + `seconds` seconds at most or
    until `stop`: `send(connection, i)` sends the next request of connection i and returns its status and bytes.
    `wait` returns every request's (start, end, status, bytes or the error's text), times of time.monotonic (one clock
    for every process), and the window (start, end) that follows the warm-up."""

    def __init__(self, url, send, concurrency, seconds, processes=8, warmup=0.3):
        context = multiprocessing.get_context("fork")
        self.results = context.Queue()
        self.stopped = context.Event()
        self.begin = time.monotonic() + 0.2  # once every process has started
        self.window = (self.begin + warmup, self.begin + warmup + seconds)
        count = max(1, min(processes, concurrency))
        shares = [list(range(concurrency))[p::count] for p in range(count)]
        self.processes = [context.Process(target=self._run, args=(url, send, share), daemon=True) for share in shares]
        for process in self.processes:
            process.start()

    def _run(self, url, send, connections):
        records = []
        lock = threading.Lock()

        def loop(i):
            connection, own = KeptConnection(url), []
            time.sleep(max(0.0, self.begin - time.monotonic()))
            while not self.stopped.is_set() and (start := time.monotonic()) < self.window[1]:
                try:
                    status, size = send(connection, i)
                except OSError as e:
                    status, size = 0, f"{type(e).__name__}: {e}"
                own.append((start, time.monotonic(), status, size))
                if status == 0:
                    break
            connection.close()
            with lock:
                records.extend(own)

        threads = [threading.Thread(target=loop, args=(i,)) for i in connections]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.results.put(records)

    def stop(self):
        self.stopped.set()

    def wait(self):
        records = []
        for _ in self.processes:
            records.extend(self.results.get())
        for process in self.processes:
            process.join()
        return records, self.window


def rate(records, window):
    """Requests a second of the records that ended within the window."""
    return sum(1 for record in records if window[0] <= record[1] <= window[1]) / (window[1] - window[0])


def overlap_rate(records, window):
    """Requests a second within the window, each record counted for the share of its time that falls within it: for
    requests that outlast the window."""
    share = sum(max(0.0, min(end, window[1]) - max(start, window[0])) / (end - start)
                for start, end, _, _ in records if end > start)
    return share / (window[1] - window[0])


def percentile(values, share):
    """The value of the sorted `values` at `share` (0.5: the median), by nearest rank."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(share * len(ordered)) - 1))] if ordered else float("nan")


def rate_bytes(text):
    """Bytes a second of a rate written as curl's --limit-rate takes it (2M: 2 MiB a second)."""
    scale = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}.get(text[-1:].upper())
    return float(text[:-1]) * scale if scale else float(text)


def median(values):
    return statistics.median(values) if values else float("nan")


def ratio(project, anchor):
    return f"{project / anchor:.2f}x" if anchor else "n/a"


def write_rows(rows, prefix="   "):
    """Prints the rows (path, project, anchor, ratio) and appends them to the file QEV_BENCH_ROWS names."""
    for row in rows:
        print(prefix + "  ".join(row))
    out = os.environ.get("QEV_BENCH_ROWS")
    if out:
        with open(out, "a") as f:
            for row in rows:
                f.write("\t".join(row) + "\n")
    sys.stdout.flush()


def answer_head(head):
    """The status and the Content-Length (-1 when none) of an answer's head, the bytes before its blank line."""
    lines = head.decode(errors="replace").split("\r\n")
    length = -1
    for line in lines[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == "content-length":
            length = int(value)
    return int(lines[0].split(" ", 2)[1]), length


def steady_reader(url, path, piece, pause, receive_buffer, limit):
    """A GET of `path` that takes at most `piece` bytes at a time with `pause` seconds after each, from a receive
    buffer of `receive_buffer` bytes, ended at `limit` seconds. Returns (status, body bytes, length announced, seconds,
    the error if any)."""
    target = urllib.parse.urlsplit(url)
    status, length, body, head, error = 0, -1, 0, b"", ""
    start = time.monotonic()
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as sock:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        sock.settimeout(limit)
        try:
            sock.connect((target.hostname, target.port))
            sock.sendall(f"GET {path} HTTP/1.1\r\nHost: {target.hostname}\r\nConnection: close\r\n\r\n".encode())
            while not (status and 0 <= length <= body):
                if time.monotonic() - start > limit:
                    error = "cut at the limit of time"
                    break
                data = sock.recv(piece)
                if not data:
                    break
                if status:
                    body += len(data)
                else:
                    head += data
                    end = head.find(b"\r\n\r\n")
                    if end >= 0:
                        status, length = answer_head(head[:end])
                        body = len(head) - end - 4
                time.sleep(pause)
        except OSError as e:
            error = type(e).__name__
    return status, body, length, time.monotonic() - start, error


def paced_readers(url, path, count, rate, limit, connected=None):
    """`count` concurrent GETs of `path` in this one process, each taking at most `rate` bytes a second from a receive
    buffer of 64 KiB, all ended by `limit` seconds (curl's --limit-rate lets a transfer through unpaced now and then).
    Once every request is sent, the file `connected` is written. Returns (status, body bytes, length announced,
    seconds, the error or the start of a body other than 200's) for each."""
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < count + 64:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 64) if hard > 0 else count + 64, hard))
    target = urllib.parse.urlsplit(url)
    request = f"GET {path} HTTP/1.1\r\nHost: {target.hostname}\r\n\r\n".encode()
    readers = []
    for _ in range(count):
        reader = {"head": b"", "status": 0, "length": -1, "body": 0, "error": "", "done": False, "sample": b""}
        try:
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
            sock.settimeout(30)
            sock.connect((target.hostname, target.port))
            sock.sendall(request)
            sock.setblocking(False)
            reader["sock"] = sock
        except OSError as e:
            reader.update(error=type(e).__name__, done=True)
        reader["start"] = time.monotonic()
        readers.append(reader)
    if connected:
        open(connected, "w").close()
    begun = time.monotonic()
    while not all(reader["done"] for reader in readers) and time.monotonic() - begun < limit:
        now = time.monotonic()
        for reader in readers:
            if reader["done"]:
                continue
            taken = len(reader["head"]) + reader["body"]
            allowed = int(rate * (now - reader["start"])) - taken
            if allowed <= 0:
                continue
            try:
                data = reader["sock"].recv(min(allowed, 65536))
            except BlockingIOError:
                continue
            except OSError as e:
                reader.update(error=type(e).__name__, done=True, seconds=now - reader["start"])
                continue
            if not data:
                reader.update(done=True, seconds=now - reader["start"])
                if not reader["status"]:
                    reader["error"] = "closed before the head"
                continue
            if reader["status"]:
                reader["body"] += len(data)
                if reader["status"] != 200 and len(reader["sample"]) < 200:
                    reader["sample"] += data
            else:
                reader["head"] += data
                end = reader["head"].find(b"\r\n\r\n")
                if end >= 0:
                    rest = reader["head"][end + 4:]
                    reader["status"], reader["length"] = answer_head(reader["head"][:end])
                    reader["head"] = reader["head"][:end + 4]
                    reader["body"] = len(rest)
                    reader["sample"] = rest if reader["status"] != 200 else b""
            if reader["status"] and 0 <= reader["length"] <= reader["body"]:
                reader.update(done=True, seconds=time.monotonic() - reader["start"])
        time.sleep(0.05)
    results = []
    for reader in readers:
        if "sock" in reader:
            reader["sock"].close()
        if not reader["done"]:
            reader.update(error="cut at the limit of time", seconds=time.monotonic() - reader["start"])
        results.append((reader["status"], reader["body"], reader["length"], reader.get("seconds", 0.0),
                        reader["error"] or reader["sample"][:200].decode(errors="replace")))
    return results
