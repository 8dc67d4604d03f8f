"""How the bench's figures are found in a run and named in what it
writes, shared by bench.py and readme_speed.py."""


def lookup(figures, **match):
    return next((f for f in figures
                 if all(f.get(k) == v for k, v in match.items())), None)


def length_text(n):
    exponent = len(str(n)) - 1
    return f"10^{exponent}" if n == 10 ** exponent and n >= 1000 else str(n)


def sink_text(sink):
    return "/dev/null" if sink == "null" else "a pipe"
