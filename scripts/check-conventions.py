#!/usr/bin/env python3
"""Checks the written conventions of CONTRIBUTING.md that a reader can get wrong unseen.

Style only: each finding names its file, line and rule, and any finding fails the run.
  layers   - a header of a layer above or beside is never included (the table below)
  names    - classes and structs are PascalCase (framework kinds T..., exceptions E...); a public
             data member carries no F; a private or protected one is F + PascalCase; no trailing
             underscore; a local carries no F; our own namespace-scope constants are k + PascalCase
  tests    - no fixed sleep (a pause belongs to a bounded loop that waits for a condition), no
             wall-clock bound in an assertion, no EXPECT_EQ(x, x)
Run from anywhere: scripts/check-conventions.py [tree]
"""

import os
import re
import sys

# Nested classes the standard library's protocols name (range-for, iterator traits).
STANDARD_PROTOCOL_CLASSES = {"iterator", "const_iterator", "reverse_iterator", "const_reverse_iterator"}

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_DIRS = ["platform", "grid", "report", "demo", "gallery", "tests", "bench", "fuzz"]
# Inputs, not code: the tests' sample and bad-input files, fuzz seeds and finds.
SKIPPED = {"tests/data", "fuzz/corpus", "fuzz/artifacts"}

# What each layer may include besides itself; folders not named here (tests, bench, fuzz) may
# include every layer.
LAYERS = {
    "platform/os": set(),
    "platform/core": set(),
    "platform/graphics": {"platform/os", "platform/core"},
    "platform/controls": {"platform/graphics", "platform/os", "platform/core"},
    "platform/data": {"platform/core"},
    "platform/dbcontrols": {"platform/controls", "platform/graphics", "platform/os", "platform/core", "platform/data"},
    "platform/grids": {"platform/controls", "platform/graphics", "platform/os", "platform/core", "platform/data"},
    "platform/reporting": {"platform/dbcontrols", "platform/grids", "platform/controls", "platform/graphics",
                           "platform/os", "platform/core", "platform/data"},
}
PLATFORM = {layer for layer in LAYERS}
LAYERS["grid"] = PLATFORM
LAYERS["report"] = PLATFORM | {"grid"}
LAYERS["demo"] = PLATFORM | {"grid", "report"}
LAYERS["gallery"] = PLATFORM | {"grid", "report"}

findings = []


def find(path, line, rule, text):
    findings.append(f"{os.path.relpath(path, ROOT)}:{line}: {rule}: {text}")


def sources():
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            rel = os.path.relpath(folder, ROOT)
            dirs[:] = [d for d in dirs if os.path.join(rel, d) not in SKIPPED]
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


def layer_of(rel):
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if parts[0] in LAYERS else None


def strip_comments_and_strings(text, keep_strings=False):
    """Blanks comments and (unless kept) the insides of literals, keeping every line where it was."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delim = text[i + 2:text.find("(", i)]
            j = text.find(")" + delim + '"', i)
            j = n if j < 0 else j + len(delim) + 2
            out.append(text[i:j] if keep_strings else '""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1] if keep_strings else c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


# Layers ------------------------------------------------------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check_layers(path, rel, lines):
    layer = layer_of(rel)
    if layer is None:
        return
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        target = layer_of(m.group(1))
        if target and target != layer and target not in LAYERS[layer]:
            find(path, number, "layers", f"{layer} includes {m.group(1)} (a layer above or beside it)")


# Names -------------------------------------------------------------------------------------

ANONYMOUS_MEMBER_BLOCK = re.compile(r"^\s*(?:union|struct)\s*\{\s*$")
CLASS_HEAD = re.compile(r"\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:<[^;{]*>\s*)?(?:final\s*)?(:[^;{]*)?\{")
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:")
# A data member: a declaration at the class's own depth that is no function, type, friend,
# using or static constant.
MEMBER = re.compile(r"^\s*(?:mutable\s+|inline\s+)*(?!return\b|using\b|friend\b|typedef\b|static\b|enum\b|class\b|"
                    r"struct\b|template\b|virtual\b|explicit\b|operator\b|public\b|private\b|protected\b|"
                    r"case\b|default\b|goto\b|delete\b|throw\b)"
                    r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&>]([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=[^;]*|\{[^;]*\})?;\s*$")
# A local declared in a function body with the fields' F.
LOCAL = re.compile(r"^\s*(?!return\b|delete\b|else\b|throw\b|case\b|goto\b)(?:const\s+|static\s+)*"
                   r"(?:auto|[A-Za-z_][\w:<>,]*)\s*[\*&]*\s+(F[A-Z]\w*)\s*(=|\{|;)")
CONSTANT = re.compile(r"^\s*(?:static\s+|inline\s+)*constexpr\s+[\w:<>,\s\*&]+?[\s\*&>]([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*[=\{]")
# Ours are k + PascalCase; the framework's keep its short lower-case prefix (clRed, mrOk,
# cl3DLight) and Windows' its capitals (WM_PAINT).
FRAMEWORK_CONSTANT = re.compile(r"^(k[A-Z]\w*|[a-z]{2,4}[A-Z0-9]\w*|[A-Z][A-Z0-9_]*|operator)$")
NAMESPACE = re.compile(r'^\s*(namespace(\s+[\w:]+)?|extern\s+"[^"]*")\s*\{')


def check_names(path, lines):
    """Walks the braces: each class body remembers its kind, name and current access."""
    stack = []  # entries: "namespace", None for another brace, or [kind, name, access] for a class
    pending = None
    for number, line in enumerate(lines, 1):
        head = CLASS_HEAD.search(line)
        depth_class = stack[-1] if stack and isinstance(stack[-1], list) else None
        declarator = re.split(r"=|\{", line, maxsplit=1)[0]
        if depth_class and line.count("{") == line.count("}") and "(" not in declarator:
            m = ACCESS.match(line)
            if m:
                depth_class[2] = m.group(1)
            else:
                member = MEMBER.match(line)
                if member:
                    check_member(path, number, depth_class, member.group(1))
                    # More declarators on the line: int A = 0, B = 0;
                    flat = re.sub(r"\([^()]*\)|<[^<>]*>|\{[^{}]*\}", "", line)
                    for more in re.findall(r",\s*([A-Za-z_]\w*)\s*(?==|,|;)", flat):
                        check_member(path, number, depth_class, more)
        local = LOCAL.match(line)
        if local and stack and stack[-1] is None:
            find(path, number, "names", f"local {local.group(1)} carries the fields' F; locals are lowerCamelCase")
        constant = CONSTANT.match(line)
        at_namespace_scope = all(entry == "namespace" for entry in stack)
        if constant and at_namespace_scope and not FRAMEWORK_CONSTANT.match(constant.group(1)):
            find(path, number, "names", f"constant {constant.group(1)} is not k + PascalCase")
        if NAMESPACE.search(line):
            pending = "namespace"
        if depth_class and ANONYMOUS_MEMBER_BLOCK.match(line):
            # An anonymous union's members are the enclosing class's fields, at its access.
            pending = [depth_class[0], depth_class[1], depth_class[2]]
        if head:
            kind, name = head.group(1), head.group(2)
            if not name[0].isupper() and name not in STANDARD_PROTOCOL_CLASSES:
                find(path, number, "names", f"{kind} {name} does not start with a capital")
            bases = head.group(3) or ""
            if re.search(r"\bpublic\s+T[A-Z]\w*", bases) and not re.match(r"[TE][A-Z]|Exception$", name):
                find(path, number, "names", f"{kind} {name} derives from a framework class and is not T...")
            pending = [kind, name, "public" if kind == "struct" else "private"]
        for ch in line:
            if ch == "{":
                if pending is not None:
                    stack.append(pending)
                    pending = None
                else:
                    stack.append(None)
            elif ch == "}":
                if stack:
                    stack.pop()


def check_member(path, number, cls, name):
    kind, owner, access = cls
    if name.endswith("_"):
        find(path, number, "names", f"member {owner}::{name} ends in an underscore")
    elif access == "public" and re.match(r"F[A-Z]", name):
        find(path, number, "names", f"public member {owner}::{name} carries the private F prefix")
    elif access != "public" and not re.match(r"F[A-Z]", name):
        find(path, number, "names", f"{access} member {owner}::{name} is not F + PascalCase")


# Tests -------------------------------------------------------------------------------------

SLEEP = re.compile(r"\b(sleep_for|sleep_until|usleep|nanosleep|SDL_Delay)\s*\(|\bsleep\s+[0-9.]+")
LOOP = re.compile(r"\b(for|while)\s*\(|\bfor\s+\w+\s+in\b|\bwhile\b.*\bdo\b|\bdo\s*\{")
CLOCK = re.compile(r"\b(steady_clock|system_clock|high_resolution_clock|clock_gettime|gettimeofday)\b")
ASSERTION = re.compile(r"\b(EXPECT|ASSERT)_[A-Z_]+\s*\(")
SAME_ARGS = re.compile(r"\b(EXPECT|ASSERT)_(EQ|NE|LE|GE|LT|GT|STREQ|DOUBLE_EQ|FLOAT_EQ)\s*\(")


def statement(text, start):
    """The parenthesised arguments from the '(' at or after start."""
    i = text.index("(", start)
    depth, j = 0, i
    while j < len(text):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return text[i + 1:j]
        j += 1
    return text[i + 1:]


def split_args(args):
    parts, depth, cur = [], 0, ""
    for ch in args:
        if ch in "([{":
            depth += 1
        if ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def in_loop(lines, index):
    """Whether line `index` is the body of a loop: on the loop's own line, the line after a loop
    header without a brace, or inside the braces a loop opened."""
    if LOOP.search(lines[index]) or (index > 0 and LOOP.search(lines[index - 1]) and "{" not in lines[index - 1]):
        return True
    depth = 0
    for i in range(index - 1, -1, -1):
        depth += lines[i].count("}") - lines[i].count("{")
        if depth < 0:
            return bool(LOOP.search(lines[i]))
    return False


def check_tests(path, raw, lines, code):
    texts = strip_comments_and_strings(raw, keep_strings=True)
    text_lines = texts.split("\n")
    for number, line in enumerate(text_lines, 1):
        match = SLEEP.search(line)
        if not match:
            continue
        # A shell pause counts inside its own loop's do ... done (a command may span a few lines).
        around = " ".join(text_lines[max(0, number - 4):number + 1])
        shell_loop = re.search(r"\bdo\b.*" + re.escape(match.group(0)) + r".*\bdone\b", around)
        if not shell_loop and not in_loop(lines, number - 1):
            find(path, number, "tests", "a fixed sleep; wait for a condition with a bound instead")
    for m in ASSERTION.finditer(code):
        args = statement(code, m.end() - 1)
        if CLOCK.search(args) or re.search(r"\bnow\s*\(\s*\)", args):
            find(path, code.count("\n", 0, m.start()) + 1, "tests", "an assertion on the wall clock; measure in bench/")
    for m in SAME_ARGS.finditer(texts):
        parts = [re.sub(r"\s+", "", p) for p in split_args(statement(texts, m.end() - 1))]
        if len(parts) >= 2 and parts[0] and parts[0] == parts[1]:
            find(path, texts.count("\n", 0, m.start()) + 1, "tests", f"compares {parts[0]} with itself")


def main():
    for path in sources():
        rel = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        code = strip_comments_and_strings(raw)
        lines = code.split("\n")
        check_layers(path, rel, raw.split("\n"))
        check_names(path, lines)
        if rel.startswith("tests/"):
            check_tests(path, raw, lines, code)
    for line in findings:
        print(line)
    if findings:
        print("check-conventions: the lines above break a rule; CONTRIBUTING.md says what each asks", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
