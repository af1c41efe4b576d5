#!/usr/bin/env python3
"""The include check: each source file includes only headers of its own target or of a
target that its target links directly, and the project's targets link each other without a
cycle.

Two rules keep the platform in its folders: a file outside the folders given by --os-allowed
(engine/platforms/, and programs that are not the game: the server, the tests, the tools)
includes no operating-system or platform-library header (unistd.h, sys/*, dlfcn.h, SDL2,
libcurl, ...); and a shared module given by --module carries no copy of the engine core given
by --core, nor exports a symbol of the engine (it takes the engine from the process).

It reads the target graph that the configure step writes (tests/includes/CMakeLists.txt:
each target's folder, sources, include folders and link list) and the #include lines of the
sources. A file belongs to the target that lists it; a header that no target lists belongs
to the targets whose listed sources sit in the same folder, and one of them at least must
link what it includes. Files of no target (tools,
scripts, a folder whose preset is not configured) are not checked.

  check_includes.py --graph build/target_graph.json --source .          # check
  check_includes.py --graph build/target_graph.json --source . --draw   # the graph, as DOT
  check_includes.py ... --os-allowed engine/platforms server tests \
      --core build/app/libquillmere_engine.so --module build/app/libquillmere_window.so

Exit status: 0 when every include and link is in order, 1 with one line per fault.
"""
import argparse
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
GENEX = re.compile(r"^\$<(?:LINK_ONLY|BUILD_INTERFACE):(.*)>$")
# Headers of the operating system and of the libraries a platform is made of: only the
# platform folders (and programs that are not the game) include them.
OS_HEADER = re.compile(r"^(?:unistd|fcntl|dlfcn|pthread|signal|spawn|dirent|poll|termios|netdb|"
                       r"windows|jni|emscripten|link|elf)\.h$"
                       r"|^(?:sys|netinet|arpa|linux|android|emscripten|X11|GL|EGL|SDL2|curl)/"
                       r"|^SDL[_A-Za-z0-9]*\.h$")


class Graph:
    def __init__(self, targets, root):
        self.root = os.path.realpath(root)
        self.targets = {}
        for name, t in targets.items():
            tdir = os.path.realpath(t["dir"])
            sources = [self._abs(tdir, s) for s in t["SOURCES"] + t["INTERFACE_SOURCES"]]
            # A target that compiles files of another folder tree (a fuzz target building
            # the code it exercises) does not own them.
            own = [s for s in sources if s.startswith(tdir + os.sep)]
            links = t["LINK_LIBRARIES"] if t["type"] != "INTERFACE_LIBRARY" else []
            links = links + (t["INTERFACE_LINK_LIBRARIES"] if t["type"] == "INTERFACE_LIBRARY" else [])
            self.targets[name] = {
                "dir": tdir,
                "sources": own,
                "links": [self._unwrap(l) for l in links],
                "includes": [os.path.realpath(d) for d in
                             t["INCLUDE_DIRECTORIES"] + t["INTERFACE_INCLUDE_DIRECTORIES"]
                             if not d.startswith("$<")],
            }
        names = set(self.targets)
        for t in self.targets.values():
            t["links"] = sorted({l for l in t["links"] if l in names})
        self.by_file = {}
        self.by_folder = {}
        for name, t in self.targets.items():
            for s in t["sources"]:
                self.by_file.setdefault(s, set()).add(name)
                self.by_folder.setdefault(os.path.dirname(s), set()).add(name)
        self.include_dirs = [self.root]
        for t in self.targets.values():
            for d in t["includes"]:
                if d not in self.include_dirs:
                    self.include_dirs.append(d)

    @staticmethod
    def _abs(tdir, path):
        return os.path.realpath(path if os.path.isabs(path) else os.path.join(tdir, path))

    @staticmethod
    def _unwrap(item):
        m = GENEX.match(item)
        return m.group(1) if m else item

    def owners(self, path):
        return self.by_file.get(path) or self.by_folder.get(os.path.dirname(path), set())

    def resolve(self, including, header):
        for base in [os.path.dirname(including)] + self.include_dirs:
            candidate = os.path.realpath(os.path.join(base, header))
            if candidate.startswith(self.root + os.sep) and os.path.isfile(candidate):
                return candidate
        return None

    def cycles(self):
        """Each cycle of the link graph once, as a list of target names."""
        found, state, stack = [], {}, []

        def visit(n):
            state[n] = "open"
            stack.append(n)
            for m in self.targets[n]["links"]:
                if state.get(m) == "open":
                    found.append(stack[stack.index(m):] + [m])
                elif m not in state:
                    visit(m)
            stack.pop()
            state[n] = "done"

        for n in sorted(self.targets):
            if n not in state:
                visit(n)
        return found


def project_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.realpath(os.path.join(folder, f))


def faults(graph, os_allowed=None):
    """The include and link faults; with `os_allowed` (folders relative to the source tree),
    also each operating-system header included outside them."""
    out = []
    allowed = [os.path.join(graph.root, d.strip("/")) + os.sep for d in (os_allowed or [])]
    for cycle in graph.cycles():
        out.append("link cycle: " + " -> ".join(cycle))
    for path in project_files(graph.root):
        users = graph.owners(path)
        os_checked = os_allowed is not None and not any(path.startswith(d) for d in allowed)
        if not users and not os_checked:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            if os_checked and OS_HEADER.search(m.group(1)):
                rel = os.path.relpath(path, graph.root)
                out.append(f"{rel}:{number}: includes the platform header {m.group(1)} outside the platform "
                           f"folders ({', '.join(os_allowed)})")
                continue
            if not users:
                continue
            header = graph.resolve(path, m.group(1))
            if header is None:
                continue  # a system or library header
            providers = graph.owners(header)
            if not providers:
                continue
            # A file that targets list is compiled by each of them; a header that only sits in
            # a folder shared by several targets is used by one of them at least.
            listed = path in graph.by_file
            failing = [u for u in sorted(users)
                       if not providers & ({u} | set(graph.targets[u]["links"]))]
            if failing and (listed or len(failing) == len(users)):
                rel = os.path.relpath(path, graph.root)
                out.append(f"{rel}:{number}: {' and '.join(failing)} include{'s' if len(failing) == 1 else ''} "
                           f"{m.group(1)} of {' or '.join(sorted(providers))}, which "
                           f"{'it does' if len(failing) == 1 else 'they do'} not link")
    return out


def symbols(file, dynamic):
    """The names a shared object defines (mangled), with nm's type letter; its dynamic table
    alone when `dynamic`."""
    args = ["nm", "--defined-only"] + (["-D"] if dynamic else []) + [file]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        raise OSError(f"nm cannot read {file}: {run.stderr.strip()}")
    found = {}
    for line in run.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            found[parts[2]] = parts[1]
    return found


def demangled(names):
    run = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
    return run.stdout.splitlines()


def module_faults(core, modules):
    """A module that exports a symbol of the engine, or that defines one of the functions or
    variables the engine's shared library defines (a copy of the engine, with statics of its
    own). Inline functions and vague-linkage tables (weak in the engine) may be in both."""
    out = []
    engine_defines = {name for name, kind in symbols(core, dynamic=True).items() if kind in "TDBR"}
    for module in modules:
        name = os.path.basename(module)
        exported = sorted(symbols(module, dynamic=True))
        engine_exports = [d for d in demangled(exported) if "engine::" in d] if exported else []
        if engine_exports:
            out.append(f"{name} exports {len(engine_exports)} symbol(s) of the engine, such as {engine_exports[0]}")
        copies = sorted(engine_defines & set(symbols(module, dynamic=False)))
        if copies:
            out.append(f"{name} carries a copy of the engine core: {len(copies)} of its definitions, "
                       f"such as {demangled(copies[:1])[0]}")
    return out


def draw(graph):
    lines = ["digraph targets {", "  rankdir=BT;"]
    for name in sorted(graph.targets):
        folders = sorted({os.path.relpath(os.path.dirname(s), graph.root)
                          for s in graph.targets[name]["sources"]})
        label = name + ("\\n" + " ".join(folders) if folders else "")
        lines.append(f'  "{name}" [label="{label}"];')
        for dep in graph.targets[name]["links"]:
            lines.append(f'  "{name}" -> "{dep}";')
    lines.append("}")
    return "\n".join(lines)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--graph", required=True, help="target_graph.json from the build folder")
    p.add_argument("--source", required=True, help="the source tree")
    p.add_argument("--draw", action="store_true", help="print the target graph as DOT")
    p.add_argument("--os-allowed", nargs="*", default=None,
                   help="the folders that may include operating-system headers")
    p.add_argument("--core", help="the engine's shared library")
    p.add_argument("--module", action="append", default=[], help="a shared module the game opens")
    args = p.parse_args(argv)
    with open(args.graph, encoding="utf-8") as f:
        graph = Graph(json.load(f), args.source)
    if args.draw:
        print(draw(graph))
        return 0
    found = faults(graph, args.os_allowed)
    if args.module:
        if not args.core:
            p.error("--module needs --core")
        found += module_faults(args.core, args.module)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include or link fault(s)", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
