// Start-up: the mode chosen from the command line and the forms created for it.
#include <gtest/gtest.h>

#include "app/HackMode.h"
#include "app/Modes.h"
#include "forms/Cfg.h"
#include "forms/Credit.h"
#include "forms/Scrn.h"
#include "platform/core/CommandLine.h"
#include "tests/support/Fixtures.h"

namespace {

// Pins down how start-up reads its parameters and what state the forms are in afterwards. Two
// tables feed parameterized tests: one pairs argument lists with the mode ChooseMode must return,
// the other pairs texts with the number ParseWindowId must yield. The form tests call CreateForms
// instead and look at the form pointers it fills, which DestroyForms must set back to null.
struct ModeCase {
  QStringList arguments;
  Mode mode;
};

class ModeSelectionTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeSelectionTest, FirstParameterUpperCasedMustBeSlashS) {
  EXPECT_EQ(ChooseMode(GetParam().arguments), GetParam().mode)
      << GetParam().arguments.join(u' ').toStdString();
}

// Only the first blank-delimited word counts: "/S extra" and "  /s" choose the saver, "/Sx" does
// not. The last case is the long s, U+017F, whose Unicode upper case is S, so full Unicode
// upper-casing would wrongly match it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeSelectionTest,
    ::testing::Values(ModeCase{{"/S"}, Mode::Saver}, ModeCase{{"/s"}, Mode::Saver},
                      ModeCase{{"/S", "more", "/c"}, Mode::Saver},
                      ModeCase{{"/S extra"}, Mode::Saver}, ModeCase{{"  /s"}, Mode::Saver},
                      ModeCase{{}, Mode::Configuration}, ModeCase{{""}, Mode::Configuration},
                      ModeCase{{"/c"}, Mode::Configuration}, ModeCase{{"/Sx"}, Mode::Configuration},
                      ModeCase{{"/S:1"}, Mode::Configuration},
                      ModeCase{{"-S"}, Mode::Configuration}, ModeCase{{"-s"}, Mode::Configuration},
                      ModeCase{{"/S2"}, Mode::Configuration},
                      ModeCase{{"/c", "/S"}, Mode::Configuration},
                      ModeCase{{"/\xC5\xBF"}, Mode::Configuration}),
    CaseName<ModeSelectionTest::ParamType>);

TEST(CommandLineTest, SplitsAtControlCharactersAndBlanks) {
  // Three arguments make five parameters: the tab and the blank each split one, while the leading
  // \x01 adds no empty parameter before c. That literal is in two pieces because \x01c would be
  // read as a single escape.
  const CommandLine line({QStringLiteral("a\tb"),
                          QStringLiteral("\x01"
                                         "c"),
                          QStringLiteral("d e")});
  EXPECT_EQ(line.ParamCount(), 5);
  EXPECT_EQ(line.ParamStr(1), QStringLiteral("a"));
  EXPECT_EQ(line.ParamStr(3), QStringLiteral("c"));
  EXPECT_EQ(line.ParamStr(5), QStringLiteral("e"));
  EXPECT_EQ(line.ParamStr(6), QString());
  // Only ASCII letters change; the a-umlaut (C3 A4) keeps its case.
  EXPECT_EQ(UpperCase(QStringLiteral("/s\xC3\xA4z")), QStringLiteral("/S\xC3\xA4Z"));
}

struct WindowIdCase {
  const char* text;
  std::optional<unsigned long> id;  // nothing: refused
};

class WindowIdTest : public ::testing::TestWithParam<WindowIdCase> {};

TEST_P(WindowIdTest, DecimalOrHexadecimalOfAtMost32Bits) {
  EXPECT_EQ(ParseWindowId(QString::fromUtf8(GetParam().text)), GetParam().id) << GetParam().text;
}

// The limit applies to the value, not the digit count: leading zeros pass, but 4294967296, one
// above 0xffffffff, is refused. D9 A3 is an Arabic-Indic three, a digit to Unicode but not here.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowIdTest,
    ::testing::Values(
        WindowIdCase{"0x1f", 0x1f}, WindowIdCase{"0X1F", 0x1f}, WindowIdCase{"0x1F", 0x1f},
        WindowIdCase{"123", 123}, WindowIdCase{"0", 0}, WindowIdCase{"0xffffffff", 0xffffffffUL},
        WindowIdCase{"4294967295", 0xffffffffUL}, WindowIdCase{"0x000000000000000001f", 0x1f},
        WindowIdCase{"0x", std::nullopt}, WindowIdCase{"", std::nullopt},
        WindowIdCase{"1f", std::nullopt}, WindowIdCase{"0x1g", std::nullopt},
        WindowIdCase{"0x10000000000000000", std::nullopt},
        WindowIdCase{"0x100400003", std::nullopt}, WindowIdCase{"4294967296", std::nullopt},
        WindowIdCase{"99999999999999999999999", std::nullopt}, WindowIdCase{"-5", std::nullopt},
        WindowIdCase{"+5", std::nullopt}, WindowIdCase{" 5", std::nullopt},
        WindowIdCase{"0x-5", std::nullopt}, WindowIdCase{"\xd9\xa3", std::nullopt}));

class FormCreationTest : public ApplicationTest {};

TEST_F(FormCreationTest, SaverModeMakesTheSaverScreenTheMainForm) {
  CreateForms(Mode::Saver);
  EXPECT_EQ(App->MainForm(), ScrnFrm);
  EXPECT_FALSE(CfgFrm->isVisible()) << "the dialog holds the settings but is never mapped";
  // StoredVisible is separate from isVisible: it stays true although the dialog is not shown.
  EXPECT_TRUE(CfgFrm->StoredVisible());
  EXPECT_FALSE(ScrnFrm->isVisible());
  EXPECT_FALSE(CreditFrm->isVisible());
  ScrnFrm->Close();
  EXPECT_TRUE(App->Terminated());
}

TEST_F(FormCreationTest, ConfigurationModeMakesTheDialogTheMainForm) {
  CreateForms(Mode::Configuration);
  EXPECT_EQ(App->MainForm(), CfgFrm);
  EXPECT_TRUE(CfgFrm->isVisible());
  EXPECT_EQ(CfgFrm->windowTitle(), QStringLiteral("Lumarind Screensaver - Configuration"));
  CreditFrm->Show();
  // CreditFrm is not the main form, so closing it hides it without ending the application.
  CreditFrm->Close();
  EXPECT_FALSE(CreditFrm->isVisible());
  EXPECT_FALSE(App->Terminated());
  App->DestroyForms();
  EXPECT_EQ(CfgFrm, nullptr);
  EXPECT_EQ(ScrnFrm, nullptr);
  EXPECT_EQ(CreditFrm, nullptr);
}

}  // namespace
