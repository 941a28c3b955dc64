#include "cli/console_host.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "captured_output.h"

namespace talvoro {
namespace {

using testing::CapturedOutput;

TEST(ConsoleHost, WritesMessagesAsCaptionAndTextOnOneLine) {
  CapturedOutput captured(false);
  ConsoleHost host(captured.output());
  EXPECT_EQ(host.messageBox("音節数が1000を越えました\n\nこれ以上の音節追加は出来ません", "Talvoro",
                            Buttons::ok, Owner::mainWindow),
            Answer::ok);
  // An empty caption drops the "caption: " part instead of leaving a bare colon.
  host.messageBox("error: get_f0()", "", Buttons::ok, Owner::none);
  EXPECT_EQ(captured.text(),
            "Talvoro: 音節数が1000を越えました これ以上の音節追加は出来ません\n"
            "error: get_f0()\n");
}

TEST(ConsoleHost, PrefixesLinesWithTheFileItWorksOn) {
  CapturedOutput captured(false);
  ConsoleHost host(captured.output(), "take2.wav: ");
  host.messageBox("WAVE(PCM)ファイルではありません", "WAVE", Buttons::ok, Owner::none);
  EXPECT_EQ(captured.text(), "take2.wav: WAVE: WAVE(PCM)ファイルではありません\n");
}

TEST(ConsoleHost, RefusesConfirmationsUnlessYesWasGiven) {
  CapturedOutput captured(false);
  ConsoleHost host(captured.output());
  EXPECT_EQ(host.messageBox("探しますか？", "Talvoro", Buttons::okCancel, Owner::mainWindow),
            Answer::cancel);
  // The flag is read when the question is asked, so setting it on an existing host changes the
  // next answer.
  host.assumeYes = true;
  EXPECT_EQ(host.messageBox("探しますか？", "Talvoro", Buttons::okCancel, Owner::mainWindow),
            Answer::ok);
  const std::string text = captured.text();
  EXPECT_NE(text.find("Talvoro: 探しますか？ [no: give --yes to confirm]\n"), std::string::npos);
  EXPECT_NE(text.find("Talvoro: 探しますか？ [yes: --yes given]\n"), std::string::npos);
}

TEST(ConsoleHost, AnswersDialogsOnlyWithAnOfferedPath) {
  CapturedOutput captured(false);
  ConsoleHost host(captured.output());

  FileDialogRequest request;
  request.title = "WAVEファイルを開く";
  EXPECT_FALSE(host.openFileDialog(request).has_value());
  host.openDialogAnswer = "/data/take.wav";
  EXPECT_EQ(host.openFileDialog(request).value_or(""), "/data/take.wav");
  // openDialogAnswer is still set here, yet it must not answer a save dialog.
  EXPECT_FALSE(host.saveFileDialog(request).has_value());
}

TEST(ConsoleOutput, DrawsNoBarWhenNotATerminal) {
  CapturedOutput captured(false);
  ConsoleHost host(captured.output());
  captured.output().beginBatch(1);
  host.beginProgress();
  host.reportProgress(0.5);
  host.endProgress();
  captured.output().endBatch();
  EXPECT_EQ(captured.text(), "");
}

TEST(ConsoleOutput, BarShowsTheBatchShareAndStaysBelowMessages) {
  CapturedOutput captured(true);
  ConsoleOutput& output = captured.output();
  output.beginBatch(2);
  output.reportTask(0, 0.5);  // a quarter of the batch
  output.writeLine("a message");
  output.finishTask(0);
  // The share counts reported work and the file count only finished tasks: with task 0 finished
  // and task 1 reported at 1.0 but not finished, the bar reads 100% beside 1/2 files.
  output.reportTask(1, 1.0);
  output.endBatch();
  const std::string text = captured.text();
  EXPECT_NE(text.find("] 25%  0/2 files"), std::string::npos) << text;
  // "\r\x1b[K" returns to the first column and erases the line, so the message replaces the bar
  // rather than being appended to it.
  EXPECT_NE(text.find("\r\x1b[Ka message\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] 100%  1/2 files"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K") << "the bar is removed at the end";
}

}  // namespace
}  // namespace talvoro
