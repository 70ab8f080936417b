#!/usr/bin/env python3
"""Packs source files into batches that are safe to compile as one unit.

Files of one batch share a translation unit, so what one file declares for
itself reaches the files after it. This reads each file (comments and
literals removed) for:
  - its file-local names: functions, variables and types in anonymous
    namespaces, static functions and variables at namespace scope,
    namespace aliases. Two files
    with one such name never share a batch: with equal signatures the unit
    would not compile, with different ones the names overload and a call can
    reach the other file's function without a word.
  - what reaches the files after it: using-directives and using-declarations
    at namespace scope, macros it defines and does not undefine. Such files
    come last in their batch, and a batch holds only files that bring in the
    very same names (test files of one folder mostly open the same
    namespaces), none of them with a macro. A using-directive inside a test
    file's own namespace (<name>_test) reaches only files that name it.
  - which function a using-declaration brings in: files that bring in the
    same one may share a batch.

Usage: mx-batches.py <root> <size> <path-from-root>...
Prints one batch a line, its files separated by commas. A file
that fits no batch with another comes out alone.
"""
import re
import sys

_STRIP = re.compile(
    r'//[^\n]*'                      # line comment
    r'|/\*.*?\*/'                    # block comment
    r'|R"([^(\s]*)\((?:.|\n)*?\)\1"'  # raw string
    r'|"(?:\\.|[^"\\\n])*"'          # string
    r"|'(?:\\.|[^'\\\n])*'",         # character
    re.S)


def _blank(m):
    s = m.group(0)
    if s.startswith('/') or s.startswith('R'):
        return ' ' + '\n' * s.count('\n')
    return '""' if s.startswith('"') else "' '"


_NAME = r'[A-Za-z_]\w*'
_TOKEN = re.compile(r'[{}();]')
_DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+(' + _NAME + ')', re.M)
_UNDEF = re.compile(r'^[ \t]*#[ \t]*undef[ \t]+(' + _NAME + ')', re.M)
_DIRECTIVE = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.M)
_ALIAS = re.compile(r'using\s+(' + _NAME + r')\s*=')
_TYPEDEF = re.compile(r'\btypedef\b.*?(' + _NAME + r')\s*(?:\[[^\]]*\]\s*)*$', re.S)
_FUNC = re.compile(r'(?<![\w:~])(' + _NAME + r')\s*\($')
_KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'alignas', 'alignof',
             'static_assert', 'noexcept', 'operator', 'const', 'constexpr', 'volatile', 'throw',
             'void', 'bool', 'char', 'short', 'int', 'long', 'unsigned', 'signed', 'float', 'double', 'auto'}


class Facts:
    def __init__(self):
        self.names = set()
        self.leaks = []
        # Names brought in by a using-declaration, and from where: two files
        # that bring in the same function declare one name, not two.
        self.brought = {}
        # Test namespaces (<name>_test) holding a using-directive, and every
        # word of the file.
        self.inner = set()
        self.words = set()
        # Named namespaces the file writes code in ('A', 'A::B').
        self.opened = set()


def scan(text):
    facts = Facts()
    text = _STRIP.sub(_blank, text)
    facts.words = set(re.findall(_NAME, text))
    macros = [m.group(1) for m in _DEFINE.finditer(text)]
    undone = set(m.group(1) for m in _UNDEF.finditer(text))
    facts.leaks += ['#define ' + n for n in macros if n not in undone]
    text = _DIRECTIVE.sub(lambda m: '\n' * m.group(0).count('\n'), text)

    # Open namespaces: 'ns:<name>', 'anon', 'ns' (extern "C"). Statements are
    # read only while no other scope (a class, a function, an initialiser)
    # is open.
    stack = []
    paren = 0

    def scope():
        # Names in different named namespaces do not meet.
        return ''.join(k[3:] + '::' for k in stack if k.startswith('ns:'))

    def note(statement, brace):
        s = ' '.join(statement.split())
        if not s:
            return
        in_anon = 'anon' in stack
        if re.match(r'using\s+namespace\b', s):
            top = next((k[3:].split('::')[0] for k in stack if k.startswith('ns:')), None)
            if top and top.endswith('_test'):
                # Inside a test file's own namespace: it reaches only files
                # that name that namespace.
                facts.inner.add(top)
            else:
                facts.leaks.append(s)
            return
        m = re.match(r'namespace\s+(' + _NAME + r')\s*=', s)
        if m:
            # An alias names a namespace of its own choice in each file.
            facts.names.add(scope() + m.group(1))
            return
        m = re.match(r'using\s+[\w:]+::(\w+)\s*$', s)
        if m:
            # A function brought in joins the overloads of a later file's
            # function of that name, as a file-local one does. Constants and
            # types can only clash loudly.
            if not re.match(r'(?:[A-Z][A-Z0-9_]*|T[A-Z]\w*)$', m.group(1)):
                facts.brought[scope() + m.group(1)] = s[len('using'):].strip()
            return
        local = in_anon or re.match(r'(?:\[\[[^\]]*\]\]\s*)*(?:inline\s+)?static\b', s)
        if not local:
            return
        body = re.sub(r'^(?:\[\[[^\]]*\]\]\s*)*(?:inline\s+)?(?:static\s+)?', '', s)
        body = re.sub(r'^template\s*<.*?>\s*', '', body)
        m = re.match(r'(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(' + _NAME + r')\s*(?:final\b|:|$)', body)
        if m and '(' not in body.split(m.group(1), 1)[0]:
            if brace or body.endswith(m.group(1)):
                facts.names.add(scope() + m.group(1))
                return
        m = _ALIAS.match(body)
        if m:
            facts.names.add(scope() + m.group(1))
            return
        if body.startswith('typedef'):
            m = _TYPEDEF.search(body)
            if m:
                facts.names.add(scope() + m.group(1))
            return
        # A function: the name before the first parenthesis, when no
        # initialiser comes before it.
        m = re.match(r'[^=\[{(]*\(', body)
        if m:
            m = _FUNC.search(m.group(0))
            if m and m.group(1) not in _KEYWORDS:
                # TEST(...) { ... } and the like: a macro, not a name.
                if not re.match(r'[A-Z][A-Z0-9_]*$', m.group(1)):
                    facts.names.add(scope() + m.group(1))
                return
        head = re.split(r"[=({]", body, 1)[0]
        for part in head.split(','):
            m = re.search(r'(' + _NAME + r')\s*(?:\[[^\]]*\]\s*)*$', part.strip())
            if m and m.group(1) not in _KEYWORDS:
                facts.names.add(scope() + m.group(1))

    other = 0  # open scopes that are not namespaces
    start = 0  # where the current statement began
    for m in _TOKEN.finditer(text):
        c = m.group(0)
        if c == '(':
            paren += 1
            continue
        if c == ')':
            paren -= 1
            continue
        if other:
            if c == '{':
                other += 1
            elif c == '}':
                other -= 1
                if not other:
                    start = m.end()
            continue
        if paren:
            continue
        if c == '{':
            s = text[start:m.start()].strip()
            if re.search(r'\bnamespace\s*$', s) or re.search(r'\binline\s+namespace\s*$', s):
                stack.append('anon')
            elif re.search(r'\bnamespace\s+[\w:]+\s*$', s):
                stack.append('ns:' + re.search(r'([\w:]+)\s*$', s).group(1))
                facts.opened.add(scope()[:-2])
            elif re.search(r'\bextern\s*""\s*$', s):
                stack.append('ns')
            else:
                note(s, True)
                other = 1
        elif c == '}':
            if stack:
                stack.pop()
        else:
            note(text[start:m.start()], False)
        start = m.end()
    return facts


def _reach(fa):
    """What a file brings into the files after it, as a key: None when
    nothing; files with the same key may follow each other."""
    if not fa.leaks:
        return None
    if any(leak.startswith('#define') for leak in fa.leaks):
        return ('macro', id(fa))  # a macro's value is its own: alone
    return frozenset(fa.leaks)


def _declared(fa):
    """A file's names, each with where it comes from: None for a name of the
    file's own, the using-declaration's target for one brought in."""
    out = dict(fa.brought)
    out.update((n, None) for n in fa.names)
    return out


def _bare(declared):
    out = {}
    for n, origin in declared.items():
        b = n.rsplit('::', 1)[-1]
        out[b] = origin if b not in out or out[b] == origin else None
    return out


def _meets(a, b):
    """Two sets of names clash unless every name they share is one function
    that both brought in by the same using-declaration."""
    return any(a[n] is None or a[n] != b[n] for n in a.keys() & b.keys())


def _shadows(a, b):
    """A file-local name of b in a named namespace hides a's namesake at
    file scope from a's code in that namespace: the call goes to b's."""
    top = {n for n in a.names if '::' not in n}
    for n in b.names:
        scope, _, bare = n.rpartition('::')
        if scope and bare in top and any(o == scope or o.startswith(scope + '::') for o in a.opened):
            return True
    return False


def _join(into, names):
    for n, origin in names.items():
        into[n] = origin if into.get(n, origin) == origin else None


def pack(files, facts, size):
    # [names, files, reach, bare names, bare names of those that reach on,
    #  words, test namespaces with a directive]
    batches = []
    count = len(files)
    if count < 2 or size < 2:
        return [[f] for f in files]
    # As many batches as the size needs, filled evenly where names allow.
    n = (count + size - 1) // size
    size = (count + n - 1) // n
    # Files that reach on first, the largest group of one reach before the
    # others, so that each group fills batches of its own; then the rest
    # wherever there is room.
    groups = {}
    for f in files:
        reach = _reach(facts[f])
        if reach is not None:
            groups.setdefault(reach, []).append(f)
    order = [f for g in sorted(groups.values(), key=len, reverse=True) for f in g]
    order += [f for f in files if _reach(facts[f]) is None]
    # A file that reaches on opens namespaces for the files after it and
    # sees the names of those before it: there a name meets its namesake of
    # any namespace. So no two files of a batch, one of them reaching on,
    # share a bare name.
    declared = {f: _declared(facts[f]) for f in files}
    bare = {f: _bare(declared[f]) for f in files}
    for f in order:
        reach = _reach(facts[f])
        fa = facts[f]
        for b in batches:
            names, members, b_reach, b_bare, b_reach_bare, b_words, b_inner = b
            if len(members) >= size or _meets(names, declared[f]):
                continue
            if fa.inner & b_words or b_inner & fa.words:
                continue
            if any(_shadows(fa, facts[m]) or _shadows(facts[m], fa) for m in members):
                continue
            if reach is None:
                if _meets(b_reach_bare, bare[f]):
                    continue
            elif (b_reach is not None and b_reach != reach) or _meets(b_bare, bare[f]):
                continue
            _join(names, declared[f])
            members.append(f)
            b_words |= fa.words
            b_inner |= fa.inner
            _join(b_bare, bare[f])
            if reach is not None:
                b[2] = reach
                _join(b_reach_bare, bare[f])
            break
        else:
            batches.append([dict(declared[f]), [f], reach, dict(bare[f]),
                            dict(bare[f]) if reach is not None else {}, set(fa.words), set(fa.inner)])
    out = []
    for names, members, reach, *_ in batches:
        # In the files' own order, those that reach on last.
        members.sort(key=lambda m: (_reach(facts[m]) is not None, files.index(m)))
        out.append(members)
    return out


def main(argv):
    if len(argv) >= 2 and argv[1] == '--explain':
        for path in argv[2:]:
            with open(path, encoding='utf-8', errors='replace') as fh:
                fa = scan(fh.read())
            print(path)
            print('  names:', ' '.join(sorted(fa.names)))
            for n, origin in sorted(fa.brought.items()):
                print('  brought in:', n, '=', origin)
            for leak in fa.leaks:
                print('  reaches on:', leak)
            for ns in sorted(fa.inner):
                print('  directive inside:', ns)
        return 0
    root, size, files = argv[1], int(argv[2]), argv[3:]
    facts = {}
    for f in files:
        with open(root + '/' + f, encoding='utf-8', errors='replace') as fh:
            facts[f] = scan(fh.read())
    for b in pack(files, facts, size):
        print(','.join(b))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
