/*
 * Feeds the loader one faulty layout at a time and checks the LayoutError that comes out. Each row
 * of the table becomes a test of its own, which writes the row's files into a fresh folder and
 * loads main.yaml twice, first parsing during the load and then with the files parsed ahead,
 * expecting the same report both times. The other tests take documents straight from
 * ParsedLayoutFiles and ask for top files that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/ui/layout_fixture.h"
#include "ui/src/parsed_layout_files.h"

namespace okey::ui::testing {
namespace {

// One row of the table. The test compares `file` and `line` exactly, but looks for `problem`
// anywhere in the message, so the wording around it may change.
struct BadLayout {
    // Also the source of the test's name, so two rows must still differ once everything but
    // letters and digits has become an underscore.
    const char* what;
    // Keyed by the path under ui/; a key such as parts/login.yaml gets its subfolder made for it.
    std::map<std::string, std::string> files;  // main.yaml is loaded
    const char* file;                          // where the error is reported
    int line;
    const char* problem;  // part of the message
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadLayout;
// without it a failure would show the row as raw bytes.
void PrintTo(const BadLayout& bad, std::ostream* os) {
    *os << bad.what;
}

// Each snippet has one mistake; the report must lead the author to it.
const BadLayout kBadLayouts[] = {
    {"unknown component",
     {{"main.yaml", "nodes:\n  - name: A\n    Imagee: { sprite: art/tile }\n"}},
     "main.yaml",
     3,
     "unknown component 'Imagee'"},
    {"unknown property",
     {{"main.yaml", "nodes:\n  - name: A\n    Image:\n      colour: \"#FFFFFF\"\n"}},
     "main.yaml",
     4,
     "unknown property 'colour' of Image"},
    {"unknown node key",
     {{"main.yaml", "nodes:\n  - name: A\n    positon: [1, 2]\n"}},
     "main.yaml",
     3,
     "unknown key 'positon' of node 'A'"},
    {"unknown file key",
     {{"main.yaml", "node:\n  - name: A\n"}},
     "main.yaml",
     1,
     "unknown key 'node'"},
    {"position of one number",
     {{"main.yaml", "nodes:\n  - name: A\n    position: [1]\n"}},
     "main.yaml",
     3,
     "expected [x, y] or [x, y, z]"},
    {"text where a number belongs",
     {{"main.yaml", "nodes:\n  - name: A\n    size: [wide, 2]\n"}},
     "main.yaml",
     3,
     "expected a number, found 'wide'"},
    {"number that is none",
     {{"main.yaml", "nodes:\n  - name: A\n    rotation: nan\n"}},
     "main.yaml",
     3,
     "expected a number, found 'nan'"},
    {"not a bool",
     {{"main.yaml", "nodes:\n  - name: A\n    active: maybe\n"}},
     "main.yaml",
     3,
     "expected true or false"},
    {"short colour",
     {{"main.yaml", "nodes:\n  - name: A\n    Label: { color: \"#12345\" }\n"}},
     "main.yaml",
     3,
     "'#12345' is not a colour"},
    {"colour with a non-hex digit",
     {{"main.yaml", "nodes:\n  - name: A\n    Label: { color: \"#12345G\" }\n"}},
     "main.yaml",
     3,
     "is not a colour"},
    {"fill amount out of range",
     {{"main.yaml", "nodes:\n  - name: A\n    Image: { fillAmount: 1.5 }\n"}},
     "main.yaml",
     3,
     "from 0 to 1"},
    {"art made at no size",
     {{"main.yaml", "nodes:\n  - name: A\n    Image: { resolution: 0 }\n"}},
     "main.yaml",
     3,
     "above 0 and at most 1"},
    {"unknown enum value",
     {{"main.yaml", "nodes:\n  - name: A\n    Label: { alignment: Centre }\n"}},
     "main.yaml",
     3,
     "'Centre' is not one of TopLeft"},
    {"node without name",
     {{"main.yaml", "nodes:\n  - name: A\n    children:\n      - position: [0, 0]\n"}},
     "main.yaml",
     4,
     "a node needs a name"},
    {"key given twice",
     {{"main.yaml", "nodes:\n  - name: A\n    active: true\n    active: false\n"}},
     "main.yaml",
     4,
     "key 'active' is given twice"},
    {"template given twice",
     {{"main.yaml", "templates:\n  - name: Row\n  - name: Row\n"}},
     "main.yaml",
     3,
     "template 'Row' given twice"},
    {"template used before it exists",
     {{"main.yaml", "nodes:\n  - use: Row\ntemplates:\n  - name: Row\n"}},
     "main.yaml",
     2,
     "unknown template 'Row'"},
    {"override of a node the template lacks",
     {{"main.yaml",
       "templates:\n  - name: Row\nnodes:\n  - use: Row\n    override:\n      Label: { active: "
       "false "
       "}\n"}},
     "main.yaml",
     6,
     "has no node 'Label'"},
    {"reference to a missing node",
     {{"main.yaml", "nodes:\n  - name: List\n    ScrollView: { content: Viewport/Content }\n"}},
     "main.yaml",
     3,
     "node 'List' has no node 'Viewport/Content'"},
    {"toggle group without a group",
     {{"main.yaml",
       "nodes:\n  - name: A\n    children:\n      - name: T\n        Toggle: { group: .. }\n"}},
     "main.yaml",
     5,
     "node 'A' has no ToggleGroup"},
    {"dropdown value past its options",
     {{"main.yaml", "nodes:\n  - name: A\n    Dropdown: { options: [a, b], value: 2 }\n"}},
     "main.yaml",
     3,
     "value 2 is not an index of the 2 options"},
    {"sprite without art",
     {{"main.yaml", "nodes:\n  - name: A\n    Image: { sprite: art/missing }\n"}},
     "main.yaml",
     3,
     "sprite 'art/missing' has no art"},
    {"sprite outside the art folder",
     {{"main.yaml", "nodes:\n  - name: A\n    Image: { sprite: art/../ui/main }\n"}},
     "main.yaml",
     3,
     "must be a key under art/"},
    {"unknown font",
     {{"main.yaml", "nodes:\n  - name: A\n    Label: { font: huge }\n"}},
     "main.yaml",
     3,
     "unknown font 'huge'"},
    {"font without family",
     {{"main.yaml", "fonts:\n  body: { size: 30 }\n"}},
     "main.yaml",
     2,
     "font 'body' needs a family"},
    {"canvas of another size",
     {{"main.yaml", "canvas: [1280, 720]\n"}},
     "main.yaml",
     1,
     "drawn for a 1280 x 720 canvas, the scene's is 1920 x 1080"},
    {"missing include",
     {{"main.yaml", "nodes:\n  - name: A\n  - include: gone.yaml\n"}},
     "main.yaml",
     3,
     "cannot open layout file"},
    {"include outside the layout folder",
     {{"main.yaml", "nodes:\n  - include: ../art/tile.svg\n"}},
     "main.yaml",
     2,
     "an include must name a file under ui/"},
    {"include with more keys",
     {{"main.yaml", "nodes:\n  - include: a.yaml\n    name: A\n"}, {"a.yaml", ""}},
     "main.yaml",
     2,
     "an include stands alone"},
    {"include cycle",
     {{"main.yaml", "nodes:\n  - include: a.yaml\n"},
      {"a.yaml", "nodes:\n  - name: A\n  - include: main.yaml\n"}},
     "a.yaml",
     3,
     "includes itself"},
    {"mistake inside an included file",
     {{"main.yaml", "nodes:\n  - include: parts/login.yaml\n"},
      {"parts/login.yaml", "nodes:\n  - name: A\n\n    Buton:\n"}},
     "parts/login.yaml",
     4,
     "unknown component 'Buton'"},
    {"canvas in an included file",
     {{"main.yaml", "nodes:\n  - include: a.yaml\n"}, {"a.yaml", "canvas: [1920, 1080]\n"}},
     "a.yaml",
     1,
     "only the top layout file names the canvas"},
    {"broken YAML",
     {{"main.yaml", "nodes:\n  - name: A\n    position: [1, 2\n"}},
     "main.yaml",
     4,
     "end of sequence flow not found"},
};

// LayoutFixture derives from the plain gtest Test, so the access to the row comes from
// WithParamInterface.
class LayoutErrors : public LayoutFixture, public ::testing::WithParamInterface<BadLayout> {};

// The same whether the files were parsed on the spot or ahead on other threads.
TEST_P(LayoutErrors, NameFileLineAndProblem) {
    const BadLayout& bad = GetParam();
    // The files must be on disk before load() runs, because parsing ahead starts inside it.
    for (const auto& [name, text] : bad.files) file(name, text);
    // Both passes build into the fixture's one scene. Nodes the first pass added before it threw
    // are still there in the second, so a row's error must not depend on an empty root.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "parsed ahead" : "parsed on the spot");
        try {
            load("main.yaml", ahead);
            // Records the failure without leaving the loop, so the other way of parsing is still
            // tried. An exception of another type is not caught here and fails the test through
            // gtest.
            ADD_FAILURE() << "loaded without error";
        } catch (const LayoutError& e) {
            // The loader reports the full normalised path and not the name as written in the
            // layout, so the expected name is put together in the same way.
            const std::string expectedFile = (dir() / "ui" / bad.file).lexically_normal().string();
            EXPECT_EQ(e.file(), expectedFile) << e.what();
            EXPECT_EQ(e.line(), bad.line) << e.what();
            EXPECT_NE(e.problem().find(bad.problem), std::string::npos) << e.what();
            const std::string where = expectedFile + ":" + std::to_string(bad.line) + ":";
            EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
        }
    }
}

// The full names read like Table/LayoutErrors.NameFileLineAndProblem/not_a_bool. Their slashes are
// the reason the fixture replaces '/' before it names its folder.
INSTANTIATE_TEST_SUITE_P(Table, LayoutErrors, ::testing::ValuesIn(kBadLayouts),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores here: "colour
                             // with a non-hex digit" becomes "colour_with_a_non_hex_digit".
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Files parsed ahead are found under the names the loader reads them by, each taken once; a
// file of a subfolder is left to the loader, and a parse's failure comes out where it is taken.
TEST_F(LayoutFixture, FilesParsedAheadAreTakenByTheLoadersNames) {
    file("main.yaml", "nodes:\n  - name: Early\n  - include: parts/more.yaml\n");
    // The sequence is never closed, so parsing this file fails.
    file("broken.yaml", "nodes: [\n");
    file("parts/more.yaml", "nodes:\n  - name: Sub\n");
    // Takes the ui folder itself, whereas parseLayoutFilesAhead takes the asset folder above it.
    // The broken file must not make the constructor throw.
    ParsedLayoutFiles ahead(dir() / "ui");
    // Spells a name as loadFile does before it calls take(): the whole path, lexically normal, as
    // a string.
    const auto name = [&](const char* file) {
        return (dir() / "ui" / file).lexically_normal().string();
    };
    std::optional<YAML::Node> main = ahead.take(name("main.yaml"));
    // ASSERT and not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ((*main)["nodes"][0]["name"].as<std::string>(), "Early");
    // On an empty result the loader parses the file itself, so a layout that includes one file
    // twice still loads.
    EXPECT_FALSE(ahead.take(name("main.yaml")).has_value());
    EXPECT_FALSE(ahead.take(name("parts/more.yaml")).has_value());
    // loadFile calls take() inside its try block, so the exception type matters: a ParserException
    // carries the place that the LayoutError reports.
    EXPECT_THROW(ahead.take(name("broken.yaml")), YAML::ParserException);
}

// The two names fail at different points: absent.yaml is a valid path that loadFile does not find
// on disk, while ../outside.yaml is turned away by loadTop before the disk is looked at.
TEST_F(LayoutFixture, MissingTopFileIsReported) {
    EXPECT_THROW(load("absent.yaml"), LayoutError);
    EXPECT_THROW(load("../outside.yaml"), LayoutError);
}

}  // namespace
}  // namespace okey::ui::testing
