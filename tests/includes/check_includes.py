#!/usr/bin/env python3
"""The include check: each source file includes only headers of its own target or of a
target that its target links directly, and the project's targets link each other without a
cycle.

It reads the target graph that the configure step writes (tests/includes/CMakeLists.txt:
each target's folder, sources, include folders and link list) and the #include lines of the
sources. A file belongs to the target that lists it; a header that no target lists belongs
to the targets whose listed sources sit in the same folder, and one of them at least must
link what it includes. Files of no target (tools,
scripts, a folder whose preset is not configured) are not checked.

  check_includes.py --graph build/target_graph.json --source .          # check
  check_includes.py --graph build/target_graph.json --source . --draw   # the graph, as DOT

Exit status: 0 when every include and link is in order, 1 with one line per fault.
"""
import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
GENEX = re.compile(r"^\$<(?:LINK_ONLY|BUILD_INTERFACE):(.*)>$")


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


def faults(graph):
    out = []
    for cycle in graph.cycles():
        out.append("link cycle: " + " -> ".join(cycle))
    for path in project_files(graph.root):
        users = graph.owners(path)
        if not users:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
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
    args = p.parse_args(argv)
    with open(args.graph, encoding="utf-8") as f:
        graph = Graph(json.load(f), args.source)
    if args.draw:
        print(draw(graph))
        return 0
    found = faults(graph)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include or link fault(s)", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
