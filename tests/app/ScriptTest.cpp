// The automation script: parsing, and each command played against a small scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "support/SceneHarness.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Op = ScriptPlayer::Op;

namespace {

// Parses under the fixed name t.script, so the tests can expect errors that begin with
// "t.script:LINE: ". An empty optional means the text was refused, and `error` then holds the
// reason.
std::optional<ScriptPlayer> parse(const std::string& text, std::string& error) { return ScriptPlayer::Parse(text, "t.script", error); }

// --------------------------------------------------------------- parsing

TEST(ScriptParse, GoodLinesAndWhatTheyCarry) {
    const std::string text =
        "# menu walk\n"
        "\n"
        "  wait 0.5  \r\n"
        "tap 0.5 0.25 # centre\n"
        "press -0.1 1.2\n"
        "drag 0 0\n"
        "release 1 1\n"
        "click  Play Button \n"
        "key back\n"
        "screenshot out/menu.PNG\n"
        "expect-scene Menu\n"
        "expect-text SCORE: #1 \n"
        "expect-setting name Ann Lee\n"
        "dump\n";
    std::string error;
    auto p = parse(text, error);
    ASSERT_TRUE(p) << error;
    struct Row {
        Op op;
        int line;
        std::string arg, value;
    };
    // Two rows show what happens to the rest of a line. click trims the blanks around its name,
    // while expect-text keeps its trailing blank and its "#1". A # is therefore text there, though
    // after the tap coordinates it starts a comment.
    const std::vector<Row> want = {
        {Op::Wait, 3, "", ""},          {Op::Tap, 4, "", ""},           {Op::Press, 5, "", ""},
        {Op::Drag, 6, "", ""},          {Op::Release, 7, "", ""},       {Op::Click, 8, "Play Button", ""},
        {Op::KeyBack, 9, "", ""},       {Op::Screenshot, 10, "out/menu.PNG", ""},
        {Op::ExpectScene, 11, "Menu", ""}, {Op::ExpectText, 12, "SCORE: #1 ", ""},
        {Op::ExpectSetting, 13, "name", "Ann Lee"}, {Op::Dump, 14, "", ""},
    };
    // Fatal on purpose: the loop indexes commands() by the position in `want`, so a shorter list
    // would be read past its end.
    ASSERT_EQ(p->commands().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& c = p->commands()[i];
        EXPECT_EQ(c.op, want[i].op) << "line " << want[i].line;
        EXPECT_EQ(c.line, want[i].line);
        EXPECT_EQ(c.arg, want[i].arg) << "line " << want[i].line;
        EXPECT_EQ(c.value, want[i].value) << "line " << want[i].line;
    }
    EXPECT_DOUBLE_EQ(p->commands()[0].seconds, 0.5);
    EXPECT_EQ(p->commands()[1].fraction, (Vector2{0.5f, 0.25f}));
    // Fractions outside 0 to 1 are carried as written, neither clamped nor refused, so a script
    // can point off the screen.
    EXPECT_EQ(p->commands()[2].fraction, (Vector2{-0.1f, 1.2f}));
}

TEST(ScriptParse, BadLinesNameTheirLine) {
    // Each row pairs a bad line with a part of its message. Command words are case-sensitive
    // ("Wait" is unknown), though the .PNG ending in the test above is accepted. 1e999 overflows a
    // double, while 1e39 is a finite double that is too large for the float coordinates, whose
    // limit is about 3.4e38, so both are refused.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"jump 1", "unknown command \"jump\""},
        {"Wait 1", "unknown command"},
        {"wait", "wait wants SECONDS"},
        {"wait -1", "wait wants SECONDS"},
        {"wait nan", "wait wants SECONDS"},
        {"wait inf", "wait wants SECONDS"},
        {"wait 1e999", "wait wants SECONDS"},
        {"wait 1s", "wait wants SECONDS"},
        {"tap 0.5", "tap wants X Y"},
        {"tap 0.5 0.5 0.5", "tap wants X Y"},
        {"press x 0.5", "press wants X Y"},
        {"drag 0.5 -inf", "drag wants X Y"},
        {"release 1e39 0", "release wants X Y"},
        {"key enter", "key knows only \"back\""},
        {"key", "key knows only"},
        {"focus away", "focus wants \"out\" or \"in\""},
        {"screenshot shot.jpg", "screenshot wants one FILE.png"},
        {"screenshot", "screenshot wants one FILE.png"},
        {"screenshot my shot.png", "screenshot wants one FILE.png"},
        {"screenshot .png", "screenshot wants one FILE.png"},
        {std::string("screenshot a\x01.png"), "screenshot wants one FILE.png"},
        {"click", "click wants the NAME"},
        {"expect-scene  ", "expect-scene wants"},
        {"expect-text", "expect-text wants the TEXT"},
        {"expect-setting coins", "expect-setting wants KEY VALUE"},
        {"dump all", "dump takes no arguments"},
        {"wait-text", "wait-text wants TEXT [within SECONDS]"},
        {"wait-text within 5", "wait-text wants TEXT [within SECONDS]"},
        {"wait-scene Menu within soon", "wait-scene wants NAME [within SECONDS], SECONDS a finite number >= 0"},
        {"wait-object Bullet within -1", "wait-object wants NAME [within SECONDS]"},
        {"wait-object Bullet within nan", "wait-object wants NAME [within SECONDS]"},
    };
    for (const auto& [line, fragment] : rows) {
        std::string error;
        // The bad line goes third, after a comment and a good command, hence the ":3: " expected
        // below. Good lines around it do not rescue the script: one bad line makes the whole parse
        // fail.
        EXPECT_FALSE(parse("# header\nwait 1\n" + line + "\ndump\n", error)) << line;
        EXPECT_THAT(error, HasSubstr("t.script:3: ")) << line;
        EXPECT_THAT(error, HasSubstr(fragment)) << line;
    }
}

TEST(ScriptParse, WaitCommandsTakeTheRestOfTheLineAndAnOptionalDeadline) {
    struct Row {
        std::string line;
        Op op;
        std::string arg;
        double seconds;
    };
    // The last lowercase "within" followed by a number splits off the deadline, and 60 seconds is
    // the default. "SCORE: #5  within 2.5" loses one of its two blanks to the split and keeps the
    // other. A lone "within" is itself the text, and "WITHIN 3" in capitals stays part of it.
    // Compare "wait-text within 5" among the bad lines, where no text is left.
    const std::vector<Row> rows = {
        {"wait-text DROPPED: 1", Op::WaitText, "DROPPED: 1", 60},
        {"wait-text SCORE: #5  within 2.5", Op::WaitText, "SCORE: #5 ", 2.5},
        {"wait-text within", Op::WaitText, "within", 60},
        {"wait-text WIN WITHIN 3", Op::WaitText, "WIN WITHIN 3", 60},
        {"wait-scene  GameThree\twithin 0 ", Op::WaitScene, "GameThree", 0},
        {"wait-object Combo Bullet within 10", Op::WaitObject, "Combo Bullet", 10},
        {"wait-object Bullet", Op::WaitObject, "Bullet", 60},
    };
    for (const Row& row : rows) {
        std::string error;
        auto p = parse(row.line + "\n", error);
        ASSERT_TRUE(p) << row.line << ": " << error;
        ASSERT_EQ(p->commands().size(), 1u);
        EXPECT_EQ(p->commands()[0].op, row.op) << row.line;
        EXPECT_EQ(p->commands()[0].arg, row.arg) << row.line;
        EXPECT_DOUBLE_EQ(p->commands()[0].seconds, row.seconds) << row.line;
    }
}

TEST(ScriptParse, LoadReportsFilesThatAreNotScripts) {
    SceneHarness h;
    std::string error;
    const std::string missing = (h.dataDir() / "none.script").string();
    EXPECT_FALSE(ScriptPlayer::Load(missing, error));
    EXPECT_EQ(error, missing + ":0: no such script file");
    EXPECT_FALSE(ScriptPlayer::Load(h.dataDir().string(), error));
    EXPECT_THAT(error, HasSubstr(":0: not a plain file"));

    const std::string file = (h.dataDir() / "walk.script").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it. A named stream would have to be closed first.
    std::ofstream(file) << "wait 1\nhop\n";
    EXPECT_FALSE(ScriptPlayer::Load(file, error));
    EXPECT_EQ(error, file + ":2: unknown command \"hop\"");
    // Opening for output truncates, so the bad second line is gone and the same path now loads.
    std::ofstream(file) << "wait 1\n";
    auto p = ScriptPlayer::Load(file, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->commands().size(), 1u);
}

// --------------------------------------------------------------- playing

class Presses : public Component {
public:
    // The callbacks append in the order they arrive, so a test can check order and count together.
    // A press and release on the same object gives "down", "up", "click".
    std::vector<std::string> seen;
    void OnMouseDown() override { seen.push_back("down"); }
    void OnMouseDrag() override { seen.push_back("drag"); }
    void OnMouseUp() override { seen.push_back("up"); }
    void OnMouseUpAsButton() override { seen.push_back("click"); }
};

// Runs `then` in its update of the given frame.
class OnFrame : public Component {
public:
    // Counted in updates of this component, starting at 1, and not in frames of one script run.
    // The count goes on across several Run calls in the same test.
    int at = 1;
    std::function<void()> then;
    void Update() override {
        // Counting before comparing makes the first update number 1. The test for equality lets
        // `then` run once at most, and an empty `then` is skipped because calling an empty
        // std::function throws.
        if (++seen_ == at && then) then();
    }

private:
    int seen_ = 0;
};

class BackWatch : public Component {
public:
    int downs = 0;
    // Adds one for each update that sees the key go down, so a press reported in two frames would
    // give 2.
    void Update() override { downs += Input::GetKeyDown(KeyCode::Back) ? 1 : 0; }
};

// What is kept of a run, since the player itself is local to Run. `frames` counts engine frames
// and not Step calls: a script that ends in its first Step has 0.
struct Played {
    bool failed = false;
    std::string failure;
    int frames = 0;
    std::string out;
};

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = h.AddCameraAndCanvas();
    }

    // Plays a script the way a run does: Step before each frame, and the
    // run ends at the Step after which the script is done.
    Played Run(const std::string& text, ScriptPlayer::ScreenshotHook hook = {}) {
        Played r;
        std::string error;
        auto p = ScriptPlayer::Parse(text, "t.script", error);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed parse is
        // recorded here and the early return keeps the empty optional from being used.
        EXPECT_TRUE(p) << error;
        if (!p) return r;
        p->SetScreenshotHook(std::move(hook));
        std::ostringstream out;
        double now = 0;
        // The cap ends the loop for a script that never finishes. 100000 frames are about 1666
        // seconds of script time, far above the default 60 second wait. Because done() is asked
        // between Step and the frame, a failure in the first Step costs no frame.
        for (; r.frames < 100000; ++r.frames) {
            p->Step(h.engine(), now, out);
            if (p->done()) break;
            h.Frames(1);
            now += 1.0 / 60.0;  // the headless run's clock, whose sums fall just short now and then
        }
        r.failed = p->failed();
        r.failure = p->failure();
        r.out = out.str();
        return r;
    }

    // The collider gives the pointer something to hit, and Presses records what arrives. The
    // position is in world units, unlike the screen fractions used in scripts.
    GameObject* sceneObject(const char* name, Vector3 pos, float size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale({size, size, 1});
        go->AddComponent<SpriteRenderer>();
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Presses>();
        return go;
    }
    Button* button(const char* name, Vector2 anchor, Vector2 size) { return h.AddButton(name, anchor, size); }
    Text* label(const char* name, const std::string& text, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>();
        Text* t = go->AddComponent<Text>();
        t->text = text;
        return t;
    }

    // A new fixture, and with it a new harness, is made for each test. Several runs within one
    // test share its scene, so changes made by one are seen by the next.
    SceneHarness h;
    GameObject* canvas = nullptr;
};

TEST_F(Script, ClickPressesTheCentreOfAUIElementOrASceneObject) {
    Button* play = button("Play Button", {0.8f, 0.3f}, {200, 120});
    button("Quit", {0.2f, 0.3f}, {200, 120});
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    GameObject* brain = sceneObject("Brain", {-2, 3, 0}, 1);

    // The same command has to find both kinds of target by name. The button answers through its
    // onClick listener, the scene object through its mouse callbacks.
    Played r = Run("click Play Button\nclick Brain\n");
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(brain->GetComponent<Presses>()->seen, ElementsAre("down", "up", "click"));
    EXPECT_EQ(r.frames, 4) << "two frames each: press, then release";
}

TEST_F(Script, ClickWithoutAnActiveObjectOfThatNameFails) {
    sceneObject("Brain", {0, 0, 0}, 1)->SetActive(false);
    // The object exists but is switched off, so the search by name has to pass over inactive
    // objects. The dump after it would fill r.out if the script went on.
    Played r = Run("click Brain\ndump\n");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.failure, "t.script:1: click: no active object named \"Brain\"");
    EXPECT_EQ(r.out, "") << "nothing runs after a failure";
}

TEST_F(Script, PointerAtFractionsFromTheBottomReachesASceneObject) {
    // World y 3 with camera size 5 is 0.8 of the screen height from the bottom.
    GameObject* brain = sceneObject("Brain", {0, 3, 0}, 1);
    // The first press and release are at world y -3, where nothing is, and must leave no trace. If
    // fractions were measured from the top, that pair would hit Brain and the later drag would
    // miss it. The drag to 0.81 is world y 3.1, still on the object, so the release also counts as
    // a click.
    Played r = Run("press 0.5 0.2\nrelease 0.5 0.2\npress 0.5 0.8\ndrag 0.52 0.81\nrelease 0.52 0.81\n");
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_THAT(brain->GetComponent<Presses>()->seen, ElementsAre("down", "drag", "up", "click"));
}

TEST_F(Script, KeyBackIsDownForOneFrame) {
    BackWatch* w = GameObject::Create("Watch")->AddComponent<BackWatch>();
    // The wait runs about six more frames after the key, giving a key that stayed down the chance
    // to be counted again.
    EXPECT_FALSE(Run("key back\nwait 0.1\n").failed);
    EXPECT_EQ(w->downs, 1);
}

TEST_F(Script, ExpectTextLooksAtActiveLabelsOnly) {
    label("Score", "SCORE: 4", canvas->transform());
    label("Level", "LEVEL 1", canvas->transform());
    // This label and the next cover both ways of hiding one: an inactive object and a disabled
    // component on an active object. Both hold the very text that is asked for below.
    label("Old", "SCORE: 5", canvas->transform())->gameObject()->SetActive(false);
    label("Hidden", "SCORE: 5", canvas->transform())->SetEnabled(false);

    EXPECT_FALSE(Run("expect-text LEVEL 1\n").failed);
    Played r = Run("expect-text LEVEL 1\nexpect-text SCORE: 5\ndump\n");
    EXPECT_TRUE(r.failed);
    // The message lists the texts of the active labels, so neither hidden "SCORE: 5" may appear in
    // it.
    EXPECT_EQ(r.failure, "t.script:2: expect-text \"SCORE: 5\": no active label shows it (labels: \"SCORE: 4\", \"LEVEL 1\")");
    EXPECT_EQ(r.out, "");
}

TEST_F(Script, WaitCommandsHoldUntilTheirSignThenGoOn) {
    Text* counter = label("Counter", "DROPPED: 0", canvas->transform());
    GameObject* bullet = sceneObject("Bullet", {0, 0, 0}, 1);
    bullet->SetActive(false);
    auto* later = GameObject::Create("Later")->AddComponent<OnFrame>();
    // Both timers start counting in the first run. That run uses up 30 updates, so the scene
    // change at 45 falls in the 15th frame of the second run. Changing either number changes the
    // frame counts expected below.
    later->at = 30;
    later->then = [&] {
        counter->text = "DROPPED: 1";
        bullet->SetActive(true);
    };
    // Gives the scene a name and a function that builds it, which has to be done before LoadScene
    // asks for that name.
    SceneManager::Register("ScriptTestRoom", [] { GameObject::Create("Floor"); });
    auto* leave = GameObject::Create("Leave")->AddComponent<OnFrame>();
    leave->at = 45;
    leave->then = [] { SceneManager::LoadScene("ScriptTestRoom"); };
    // The frame that makes the change is the last one waited for; a check after it sees it at once.
    Played r = Run("wait-text DROPPED: 1\nwait-object Bullet\nexpect-text DROPPED: 1\n");
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_EQ(r.frames, 30);
    r = Run("wait-scene ScriptTestRoom\nexpect-scene ScriptTestRoom\n");
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_EQ(r.frames, 15);
}

TEST_F(Script, WaitCommandsFailAtTheirDeadlineSayingWhatWasFound) {
    label("Counter", "DROPPED: 0", canvas->transform());
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"wait-text DROPPED: 1 within 1",
         "t.script:1: wait-text \"DROPPED: 1\": not within 1 s; no active label shows it (labels: \"DROPPED: 0\")"},
        {"wait-object Bullet within 1", "t.script:1: wait-object \"Bullet\": not within 1 s; no active object of that name"},
        {"wait-scene Menu within 1", "t.script:1: wait-scene \"Menu\": not within 1 s; the active scene is \"\""},
    };
    for (const auto& [text, failure] : rows) {
        Played r = Run(text + "\ndump\n");
        EXPECT_EQ(r.failure, failure);
        // One second at 60 frames a second. The count has to be exactly 60 even if the summed
        // clock ends a hair below 1, so the deadline needs some tolerance for rounding.
        EXPECT_EQ(r.frames, 60) << text;
        EXPECT_EQ(r.out, "") << "nothing runs after a failure";
    }
    EXPECT_EQ(Run("wait-text DROPPED: 1 within 0").frames, 0) << "a deadline of 0 is a plain check";
}

TEST_F(Script, ExpectSettingReadsTheValueAsTheStoredKind) {
    PlayerPrefs::SetInt("coins", 5);
    PlayerPrefs::SetFloat("shootWaitTime", 0.25f);
    PlayerPrefs::SetString("name", "Ann Lee");
    // The stored kind decides how the expected value is read. An int 5 is not matched by "5.0",
    // and a number too large for an int is a mismatch instead of wrapping round. Floats compare as
    // numbers, so "0.250" equals 0.25. Text has to match whole, so "Ann" is not enough.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"coins 5", ""},
        {"coins 6", "t.script:1: expect-setting \"coins\" \"6\": the stored int is 5"},
        {"coins 5.0", "the stored int is 5"},
        {"coins 99999999999", "the stored int is 5"},
        {"shootWaitTime 0.25", ""},
        {"shootWaitTime 0.250", ""},
        {"shootWaitTime 0.3", "the stored float is 0.25"},
        {"name Ann Lee", ""},
        {"name Ann", "the stored text is \"Ann Lee\""},
        {"level 1", "no stored key \"level\""},
    };
    for (const auto& [args, failure] : rows) {
        Played r = Run("expect-setting " + args + "\n");
        // Rows with no failure text expect success. This check carries them, as the substring
        // check below passes for any message when nothing is asked for.
        EXPECT_EQ(r.failed, !failure.empty()) << args;
        EXPECT_THAT(r.failure, HasSubstr(failure)) << args;
    }
}

TEST_F(Script, ExpectSceneNamesTheActiveScene) {
    SceneManager::Register("ScriptTestRoom", [] { GameObject::Create("Floor"); });
    // Fatal, because both runs below depend on this scene being the active one.
    ASSERT_TRUE(h.Load("ScriptTestRoom"));
    EXPECT_FALSE(Run("expect-scene ScriptTestRoom\n").failed);
    EXPECT_EQ(Run("expect-scene Menu\n").failure, "t.script:1: expect-scene \"Menu\": the active scene is \"ScriptTestRoom\"");
}

TEST_F(Script, FramesEachCommandTakes) {
    // Only waiting and input cost frames; checks and dumps run within one Step. The two waits of
    // 15 and 45 frames have to add up to 60, so rounding may not cost an extra frame at the join.
    // The last row ends in a failed check, and that takes no frame either.
    const std::vector<std::pair<std::string, int>> rows = {
        {"", 0},
        {"wait 0", 0},
        {"wait 1", 60},
        {"wait 0.25\nwait 0.75", 60},
        {"tap 0.5 0.5", 2},
        {"press 0.5 0.5\ndrag 0.6 0.5\nrelease 0.6 0.5", 3},
        {"key back", 1},
        {"focus out\nfocus in", 2},
        {"dump\nexpect-text nothing here", 0},
    };
    for (const auto& [text, frames] : rows) {
        // All rows share one engine whose frame number keeps rising, so the difference is
        // compared. It confirms that Run's own count matches the frames the engine really ran.
        const auto before = h.engine().frame();
        Played r = Run(text);
        EXPECT_EQ(r.frames, frames) << text;
        EXPECT_EQ(h.engine().frame() - before, frames) << text;
    }
}

TEST_F(Script, ScreenshotGoesThroughTheHook) {
    std::vector<std::string> asked;
    // Refuses only the second picture. Returning false fails the script, and the reason left in
    // `why` ends up at the end of the failure message.
    Played r = Run("screenshot a.png\nscreenshot b.png\n", [&](const std::string& p, std::string& why) {
        asked.push_back(p);
        if (p == "b.png") why = "the disk is full";
        return p != "b.png";
    });
    EXPECT_THAT(asked, ElementsAre("a.png", "b.png"));
    EXPECT_EQ(r.failure, "t.script:2: screenshot \"b.png\": could not be saved: the disk is full");

    r = Run("screenshot a.png\nexpect-text nobody\n");
    EXPECT_TRUE(h.Logged("screenshot a.png: nothing is drawn")) << "no renderer: a log line, and on";
    EXPECT_THAT(r.failure, HasSubstr("t.script:2: expect-text"));
}

TEST_F(Script, DumpPrintsOneJsonObjectPerLine) {
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    panel->AddComponent<RectTransform>();
    // Switching off the parent alone makes Title active in itself but not in the hierarchy, so the
    // two flags in its line have to differ.
    panel->SetActive(false);
    // One text with everything that needs care in JSON: quotes, a backslash, a newline, a control
    // character, a valid two-byte letter and a lone 0xff, which is not UTF-8. The blank after \x01
    // ends the escape; without it, "caf" would be read as more hex digits.
    label("Title", "Say \"hi\"\\\n\x01 caf\xc3\xa9 \xff", panel->transform());

    Played r = Run("dump\n");
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Camera, canvas, panel and title. The newline inside the title has to be escaped, or it would
    // split that object and give a fifth line.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0],
              R"({"name":"Main Camera","path":"Main Camera","activeSelf":true,"activeInHierarchy":true,"tag":"MainCamera","components":["engine::Camera"]})");
    EXPECT_THAT(lines[1], HasSubstr(R"("path":"Canvas",)"));
    EXPECT_THAT(lines[2], HasSubstr(R"("path":"Canvas/Panel","activeSelf":false,"activeInHierarchy":false,)"));
    // The valid letter passes through unchanged, while the lone 0xff becomes the replacement
    // character U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_EQ(lines[3],
              "{\"name\":\"Title\",\"path\":\"Canvas/Panel/Title\",\"activeSelf\":true,\"activeInHierarchy\":false,"
              "\"tag\":\"Untagged\",\"components\":[\"engine::RectTransform\",\"engine::Text\"],"
              "\"text\":\"Say \\\"hi\\\"\\\\\\n\\u0001 caf\xc3\xa9 \xef\xbf\xbd\"}");
}

}  // namespace
