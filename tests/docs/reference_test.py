"""The script reference has an entry for every object a page can make and every member it can reach."""

import re
from pathlib import Path

from support.profile import Scenario

ROOT = Path(__file__).parents[2]
REFERENCE = ROOT / "docs" / "reference"

# Made only where an outside library is installed, or on the settings page.
UNMADE = {"zidariz.cloudcspconfig", "zidariz.idscanner", "zidariz.pluginconfiguration"}

MEMBER = re.compile(r'\.(?:template\s+)?(?:Method|Property|ReadOnly|WriteOnly|Field)<.*?>\(\s*"(\w+)"', re.DOTALL)
# A call of a helper that fills a table, such as CollectionMembers<List>(table).
HELPER_CALL = re.compile(r'\b(\w+)<[^;{}]*?>\(\s*\w+\s*\)', re.DOTALL)
HELPER = re.compile(r'\b(\w+)\(ScriptableClass& table\)\s*\{')
REGISTRATION = re.compile(r'\bvoid Register(\w+)Members\(ScriptableClass& table\)\s*\{')


def bodies(text, opening):
    """Each match of `opening`, which ends at a brace, with the text up to its closing brace."""
    for match in opening.finditer(text):
        depth, end = 1, match.end()
        while depth:
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            end += 1
        yield match, text[match.end():end - 1]


def statements(body):
    return [statement for statement in body.split(";") if statement.strip()]


def scriptable_classes():
    """The members of each class, by its name, as its register function fills its table."""
    sources = {path: path.read_text() for path in sorted((ROOT / "src").glob("**/script/*.*"))}
    helpers = {}
    for text in sources.values():
        for match, body in bodies(text, HELPER):
            helpers[match.group(1)] = body

    def members(statement):
        names = set(MEMBER.findall(statement))
        for helper in HELPER_CALL.findall(statement):
            if helper in helpers:
                names |= {name for inner in statements(helpers[helper]) for name in members(inner)}
        return names

    classes = {}
    for text in sources.values():
        for match, body in bodies(text, REGISTRATION):
            classes[match.group(1)] = set().union(*map(members, statements(body)))
    return classes


def factory():
    """The ProgIDs, with the name of the class of each."""
    text = (ROOT / "src" / "plugin" / "registrations.cpp").read_text()
    rows = re.findall(r'\{ClassTable<Register(\w+)Members>,\s*\{(.*?)\}\}', text, re.DOTALL)
    return {prog_id: name for name, prog_ids in rows for prog_id in re.findall(r'"([\w.]+)"', prog_ids)}


def reference_files():
    """Each file of the reference, without its examples, whose backticks pair otherwise."""
    for path in sorted(REFERENCE.glob("*.md")):
        yield path, re.sub(r'^```.*?^```', "", path.read_text(), flags=re.MULTILINE | re.DOTALL)


def quoted(text):
    """The names in backticks, and the headings."""
    return set(re.findall(r'`([^`]+)`', text)) | set(re.findall(r'^#+ (\w+)$', text, re.MULTILINE))


def sections():
    """Each part of the reference under a heading, with the names it puts in backticks. What a file
    says before its first part, or under "Conventions", holds for all its parts."""
    for path, text in reference_files():
        parts = [(part.splitlines()[0], quoted(part)) for part in re.split(r'^#+ ', text, flags=re.MULTILINE)[1:]]
        common = set().union(*(names for index, (heading, names) in enumerate(parts)
                               if index == 0 or heading == "Conventions"))
        for heading, names in parts:
            yield f"{path.name}: {heading}", names | common


def names_in(texts):
    """`Sign(signer, [detached])` and `Count`, `Item(index)` name Sign, Count and Item."""
    return {re.match(r'\W*(\w*)', text).group(1) for text in texts}


class Reference(Scenario):
    def test_the_reading_of_the_code_finds_what_a_page_lists(self):
        classes = scriptable_classes()
        self.assertGreater(len(classes), 70)
        listed = self.profile.run("""
            var members = {};
            input.progIds.forEach(function (progId) {
              try {
                var object = create(progId);
              } catch (error) {
                return;
              }
              members[progId] = [];
              for (var name in object) members[progId].push(name);
            });
            output(members);""", {"progIds": list(factory())})
        self.assertEqual(set(factory()) - set(listed), UNMADE)
        self.assertEqual({prog_id: sorted(names) for prog_id, names in listed.items()},
                         {prog_id: sorted(classes[factory()[prog_id]]) for prog_id in listed})

    def test_every_prog_id_has_an_entry(self):
        # A file that says its ProgIDs start with `X509Enrollment.` may name them without it.
        documented = set()
        for _, text in reference_files():
            documented |= {name.lower() for name in quoted(text)}
            for prefix in re.findall(r'`(\w+\.)`', text):
                documented |= {(prefix + name).lower() for name in names_in(quoted(text))}
        self.assertEqual([prog_id for prog_id in factory() if prog_id not in documented], [])

    def test_every_class_has_a_section_that_names_all_its_members(self):
        documented = [(heading, names_in(texts)) for heading, texts in sections()]
        missing = {}
        for table, members in sorted(scriptable_classes().items()):
            heading, lacking = min(((heading, members - names) for heading, names in documented),
                                   key=lambda section: len(section[1]))
            if lacking:
                missing[table] = f"{heading} lacks {', '.join(sorted(lacking))}"
        self.assertEqual(missing, {})

