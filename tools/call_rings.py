#!/usr/bin/env python3
"""Which file of a folder calls which file's functions; prints every pair or
ring of files that call each other.

Usage: call_rings.py FOLDER [-v]
  -v  also prints every edge: file -> file it calls, with the names used.
Exit 0 when no file calls into a file that calls it back, 1 when one does.

How it reads the code (a heuristic, no compiler):
- Only the folder's own .cpp/.c files are nodes; headers, subfolders and
  other folders are not.
- A file's functions are the definitions at file or namespace scope: a name
  before a parenthesised list followed by a body. Definitions marked static or
  inside an anonymous namespace are the file's own and shadow same-named
  functions of other files; they are never called by name from elsewhere.
- A use is any occurrence of such a name in another file outside comments,
  string and character literals and preprocessor lines, not after '.', '->'
  or '::': a call or a function pointer (a front-end table) alike.
- Not seen: calls through pointers handed over at run time, macros that build
  names, overloads that differ only by type (the same name is one function),
  inline functions in headers, member functions called as obj.f(), and
  variables (only functions count, so a global read is no edge).
"""
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<pre>^[ \t]*\#[^\n]*(?:\\\n[^\n]*)*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<punct>::|->|\S)
""", re.VERBOSE | re.DOTALL | re.MULTILINE)

# Words that take parentheses and a body but name no function.
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype",
                 "static_assert", "noexcept", "operator", "__attribute__", "defined"}
# What may stand between a parameter list's ')' and the body's '{'.
AFTER_PARAMS = {"const", "noexcept", "override", "final", "volatile", "&", "&&"}


def tokens(text):
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("comment", "string", "pre"):
            continue
        yield kind, m.group()


def scan(text):
    """(exported, local, used): names defined for other files, names private
    to this file, and every identifier used with its preceding token."""
    toks = list(tokens(text))
    exported, local, used = set(), set(), []
    # Brace stack: 'ns' (named namespace), 'anon' (anonymous namespace), 'other'.
    stack = []
    paren_open = []  # indexes of '(' at the current level
    last_close = None  # index of the ')' closing the latest top-level '('
    statement_start = 0
    for i, (kind, tok) in enumerate(toks):
        if kind == "ident":
            prev = toks[i - 1][1] if i > 0 else ""
            used.append((tok, prev))
            continue
        at_file_scope = all(s != "other" for s in stack)
        if tok == "(":
            paren_open.append(i)
        elif tok == ")":
            if paren_open:
                start = paren_open.pop()
                if not paren_open:
                    last_close = (start, i)
        elif tok == ";" and not paren_open:
            statement_start = i + 1
            last_close = None
        elif tok in "{}" and paren_open:  # a default argument, a lambda
            if tok == "{":
                stack.append("other")
            elif stack:
                stack.pop()
        elif tok == "{":
            kind_of_brace = "other"
            if at_file_scope and not paren_open:
                head = [t for _, t in toks[statement_start:i]]
                if head == ["namespace"]:
                    kind_of_brace = "anon"
                elif head[:1] == ["namespace"] or head == ["extern"]:  # extern "C", its text dropped
                    kind_of_brace = "ns"
                elif last_close is not None:
                    name = definition_name(toks, last_close, i)
                    if name is not None:
                        if "static" in head[: head.index(name)] or "anon" in stack:
                            local.add(name)
                        else:
                            exported.add(name)
            stack.append(kind_of_brace)
            statement_start = i + 1
            last_close = None
        elif tok == "}":
            if stack:
                stack.pop()
            statement_start = i + 1
            last_close = None
    return exported, local, used


def definition_name(toks, close, brace):
    """The function's name when the '{' at brace opens the body of the
    parameter list ending at close[1]; None for anything else."""
    start, end = close
    between = [t for _, t in toks[end + 1: brace]]
    # Qualifiers or a trailing return type may stand between.
    if between[:1] != ["->"] and any(t not in AFTER_PARAMS for t in between):
        return None
    if start == 0 or toks[start - 1][0] != "ident":
        return None
    name = toks[start - 1][1]
    if name in NOT_FUNCTIONS:
        return None
    # An initialiser such as  T x = f(...) {  is no definition.
    if start >= 2 and toks[start - 2][1] in ("=", "return", ".", "->"):
        return None
    return name


def rings(edges):
    index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(set(edges) | {w for ws in edges.values() for w in ws}):
        if v not in index:
            visit(v)
    return sorted(c for c in comps if len(c) > 1)


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    folder = argv[1]
    verbose = "-v" in argv[2:]
    files = sorted(n for n in os.listdir(folder) if n.endswith((".cpp", ".c")))
    scanned = {}
    for name in files:
        with open(os.path.join(folder, name), errors="replace") as f:
            scanned[name] = scan(f.read())
    definers = defaultdict(set)
    for name, (exported, _, _) in scanned.items():
        for function in exported:
            definers[function].add(name)
    edges = defaultdict(lambda: defaultdict(set))
    for name, (exported, local, used) in scanned.items():
        own = exported | local
        for ident, prev in used:
            if ident in own or prev in (".", "->", "::"):
                continue
            for target in definers.get(ident, ()):
                if target != name:
                    edges[name][target].add(ident)
    if verbose:
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f"{a} -> {b}: {', '.join(sorted(edges[a][b]))}")
    found = rings({a: set(bs) for a, bs in edges.items()})
    for comp in found:
        kind = "pair" if len(comp) == 2 else f"ring of {len(comp)} files"
        print(f"RING ({kind}): {' '.join(comp)}")
        for a in comp:
            for b in comp:
                if b in edges.get(a, {}):
                    print(f"  {a} -> {b}: {', '.join(sorted(edges[a][b]))}")
    if found:
        return 1
    print(f"call rings: {len(files)} files of {folder}, no file calls into a file that calls it back")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
