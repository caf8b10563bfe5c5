/*
 * Tests the dialog logic against a fake view and a fake message service, writing real header files
 * into a temporary folder for each test. FakeView keeps the fields and check boxes as plain
 * members and records every success note. FakeMessages records every box text and, through a
 * reference to the same view, whether the fields were enabled when a message came. The fixture
 * builds the view, the messages and the run in that order, because the run takes the message
 * service and the service reads the view.
 */
#include "app/logic/dialog_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver/messages.h"

namespace iodef {
namespace {

namespace fs = std::filesystem;

// The controls as plain fields. Records what the user was shown and whether
// the fields were enabled at that moment.
class FakeView : public DialogView {
 public:
  std::string input, output;
  bool enabled = true;
  bool compressed = false, no_auto_update = false;
  // Holds every success note in order, so an empty vector means show_success was never called.
  std::vector<std::string> successes;

  std::string field_text(PathField f) override { return f == PathField::kInput ? input : output; }
  void set_field_text(PathField f, std::string_view text) override {
    (f == PathField::kInput ? input : output) = std::string(text);
  }
  void enable_fields(bool on) override { enabled = on; }
  bool is_checked(CheckBox b) override {
    return b == CheckBox::kCompressed ? compressed : no_auto_update;
  }
  void show_success(std::string_view text) override { successes.emplace_back(text); }
};

class FakeMessages : public MessageService {
 public:
  // Holds the view by reference, so it must not outlive the fixture's view_.
  explicit FakeMessages(const FakeView& view) : view_(view) {}
  std::vector<std::string> shown;
  // Gets one entry for each show_message call, in step with shown. ask_yes_no adds only to shown,
  // so the two line up only while no question is asked.
  std::vector<bool> fields_enabled_when_shown;
  void show_message(std::string_view text) override {
    shown.emplace_back(text);
    fields_enabled_when_shown.push_back(view_.enabled);
  }
  // Every question is answered yes, so a run that asks one goes on as if the user agreed.
  bool ask_yes_no(std::string_view text) override {
    shown.emplace_back(text);
    return true;
  }

 private:
  const FakeView& view_;
};

class DialogLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, named after the test and emptied first, so files left by an
    // earlier run cannot satisfy the exists checks.
    dir_ = fs::path(::testing::TempDir()) /
           ("dialog_logic_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    // Binary mode writes the text's "\n" bytes exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
  FakeView view_;
  // Members are built top to bottom, so view_ exists before messages_ binds to it, and messages_
  // before run_ takes it.
  FakeMessages messages_{view_};
  std::unique_ptr<iodef::Run> run_ = std::make_unique<iodef::Run>(messages_);
  DialogLogic logic_;
};

// This is the smallest header the tests expect to convert successfully: one struct and one #define
// that places it at an address.
constexpr const char kHeader[] =
    "struct st_p {\n"
    "  unsigned char DR;\n"
    "  unsigned short CR;\n"
    "};\n"
    "#define P (*(volatile struct st_p *)0xFFFF8000)\n";

// Covers all four combinations of the two check boxes across both CPU values; the output "out.txt"
// also checks the forced extension.
TEST(DialogOptions, FromControls) {
  struct Case {
    int cpu;
    bool compressed, no_auto_update;
    const char *display, *port, *bit;
  } cases[] = {
      {0, false, false, "true", "0x07", "0x0f"},
      {1, true, false, "false", "0x07", "0x0f"},
      {0, false, true, "true", "0x03", "0x0b"},
      {1, true, true, "false", "0x03", "0x0b"},
  };
  for (const Case& c : cases) {
    RunOptions o =
        make_run_options("in.h", "out.txt", c.cpu, "in.h", c.compressed, c.no_auto_update);
    EXPECT_EQ(o.input_path, "in.h");
    EXPECT_EQ(o.output_path, "out.io");
    EXPECT_EQ(o.cpu_type, c.cpu);
    EXPECT_EQ(o.file_name, "in.h");
    EXPECT_EQ(o.display_flag, c.display);
    EXPECT_EQ(o.port_attr, c.port);
    EXPECT_EQ(o.bit_attr, c.bit);
  }
}

TEST_F(DialogLogicTest, PickingTheInputFillsBothFieldsAndRemembersTheName) {
  // Picking an output first shows that a later input pick replaces it.
  logic_.output_picked(view_, "C:\\elsewhere\\x.io");
  logic_.input_picked(view_, "C:\\dir\\sample.h");
  EXPECT_EQ(view_.input, "C:\\dir\\sample.h");
  EXPECT_EQ(view_.output, "C:\\dir\\sample.io");  // replaces what was there
  EXPECT_EQ(logic_.remembered_name(), "sample.h");
  logic_.output_picked(view_, "D:\\out.txt");  // no extension forced on picking
  EXPECT_EQ(view_.output, "D:\\out.txt");
  EXPECT_EQ(logic_.remembered_name(), "sample.h");
}

TEST_F(DialogLogicTest, FailedRunNamesThePickedFileThenEmptiesTheFields) {
  logic_.set_cpu_choice(1);
  view_.compressed = true;
  const std::string missing = (dir_ / "missing.h").string();
  logic_.input_picked(view_, missing);
  // missing.h is never written, so the run fails when it opens the input.
  EXPECT_FALSE(logic_.convert(view_, *run_));

  ASSERT_EQ(messages_.shown.size(), 1u);
  // The box names the file by its path and gives the system's reason.
  EXPECT_EQ(messages_.shown[0],
            missing + std::string(load_text(kTextCannotOpen)) + "(No such file or directory)");
  EXPECT_FALSE(messages_.fields_enabled_when_shown[0]);  // disabled during the run
  EXPECT_TRUE(view_.successes.empty());
  EXPECT_EQ(view_.input, "");
  EXPECT_EQ(view_.output, "");
  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(logic_.remembered_name(), "");
  EXPECT_EQ(logic_.input_path(), "");
  EXPECT_FALSE(fs::exists(dir_ / "missing.io"));
  // The CPU choice and the check boxes are kept for the next run.
  EXPECT_EQ(logic_.cpu_choice(), 1);
  EXPECT_TRUE(view_.compressed);

  // A second convert with the emptied fields: no file name in front any more.
  EXPECT_FALSE(logic_.convert(view_, *run_));
  // With both fields emptied, the message is only the cannot-open text, with no path before it and
  // no system reason after it.
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1], load_text(kTextCannotOpen));
}

TEST_F(DialogLogicTest, TypedPathsUseTheForcedExtensionAndNoRememberedName) {
  view_.input = write("typed.h", kHeader);
  // The upper-case ".TXT" must be replaced, and no file with that name may be written.
  view_.output = (dir_ / "result.TXT").string();
  logic_.convert(view_, *run_);
  EXPECT_TRUE(fs::exists(dir_ / "result.io"));
  EXPECT_FALSE(fs::exists(dir_ / "result.TXT"));
  // rfind(x, 0) tests whether m starts with x. No message may start with the typed file's name,
  // because nothing was browsed.
  for (const std::string& m : messages_.shown) {
    EXPECT_NE(m.rfind("typed.h", 0), 0u) << "typed input is not remembered: " << m;
  }
  EXPECT_EQ(view_.input, "");
  EXPECT_EQ(view_.output, "");
}

TEST_F(DialogLogicTest, SuccessfulRunSaysConvertedAndWritesTheFile) {
  logic_.input_picked(view_, write("ok.h", kHeader));
  // If the run fails, the first message is printed to explain why.
  ASSERT_TRUE(logic_.convert(view_, *run_)) << (messages_.shown.empty() ? "" : messages_.shown[0]);
  EXPECT_EQ(view_.successes, std::vector<std::string>{"変換しました。"});
  // A success goes to the view's note, not to the message service.
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_GT(fs::file_size(dir_ / "ok.io"), 0u);
  EXPECT_EQ(view_.input, "");
  EXPECT_EQ(view_.output, "");
  EXPECT_EQ(logic_.remembered_name(), "");
}

// After a run with warnings the success note counts them and shows the
// first few as FILE:LINE: text; the rest are only counted.
TEST_F(DialogLogicTest, SuccessNoteShowsTheFirstWarnings) {
  std::string header = "struct st_a {\n";
  for (int i = 0; i < 7; ++i) header += "  unsigend char X" + std::to_string(i) + ";\n";
  header += "};\n#define A (*(volatile struct st_a *)0xFFFF0000)\n";
  logic_.input_picked(view_, write("typo.h", header));
  ASSERT_TRUE(logic_.convert(view_, *run_));
  ASSERT_EQ(view_.successes.size(), 1u);
  const std::string& note = view_.successes[0];
  EXPECT_EQ(note.rfind("変換しました。\n\n7件の警告がありました。\ntypo.h:2: 「unsigend」は", 0),
            0u)
      << note;
  EXPECT_NE(note.find("\ntypo.h:6: "), std::string::npos) << note;
  EXPECT_EQ(note.find("typo.h:7: "), std::string::npos) << note;
  // The note ends with the 7 - 5 = 2 warnings that were left out.
  EXPECT_EQ(note.substr(note.rfind('\n') + 1), "ほか2件の警告は省きました。");
}

}  // namespace
}  // namespace iodef
