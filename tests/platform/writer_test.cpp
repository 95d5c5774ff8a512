// Saving a file through platform::FileWriter: the pieces make the file, the target's name
// never holds a half-written file, nothing is left beside it, and a failed save leaves the
// old file deleted or kept as asked. One table of targets and faults, run with both choices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "special_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using platform::OnFailure;
using test_common::TempFolder;

namespace {

const std::string kOld = "the older content, longer than a piece";
// Three pieces, so that a fault can strike in the middle of the content.
const std::string kPieces[] = {std::string(1000, 'a'), std::string(1000, 'b'), "end\r\n"};

std::string NewContent() { return kPieces[0] + kPieces[1] + kPieces[2]; }

// Saves the pieces on a thread of its own and waits at most 20 s, so that a save that
// hangs (on a FIFO, say) fails the test instead of stopping it; such a thread is left
// behind. Nothing when it did not finish.
std::optional<bool> SaveWithin(const std::u16string& path, OnFailure onFailure) {
  auto save = std::make_shared<std::packaged_task<bool()>>([path, onFailure] {
    platform::FileWriter file;
    if (!file.Open(path, onFailure)) return false;
    for (const std::string& piece : kPieces) {
      if (!file.Write(piece)) return false;
    }
    return file.Close();
  });
  std::future<bool> done = save->get_future();
  std::thread([save] { (*save)(); }).detach();
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return std::nullopt;
  return done.get();
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What stands under the target's name before the save.
enum class Target { kNone, kOldFile, kReadOnly, kFolder, kFifo, kLinkToOldFile };

constexpr std::size_t kNoFault = std::size_t(-1);

}  // namespace

TEST(FileWriter, FaultTable) {
  struct Case {
    const char* name;
    Target target;
    std::size_t failAfter;  // bytes written before the write-fault seam strikes
    bool saved;
  };
  const Case cases[] = {
      {"new name", Target::kNone, kNoFault, true},
      {"replaces an old file", Target::kOldFile, kNoFault, true},
      {"through a link", Target::kLinkToOldFile, kNoFault, true},
      {"first write fails", Target::kOldFile, 0, false},
      {"disk full in the middle", Target::kOldFile, 1500, false},
      {"fails at close", Target::kOldFile, 100000, false},
      {"fails on a new name", Target::kNone, 1500, false},
      {"fails through a link", Target::kLinkToOldFile, 1500, false},
      {"read-only file", Target::kReadOnly, kNoFault, false},
      {"a folder", Target::kFolder, kNoFault, false},
      {"a FIFO", Target::kFifo, kNoFault, false},
  };
  for (OnFailure onFailure : {OnFailure::kDeleteTarget, OnFailure::kKeepTarget}) {
    for (const Case& c : cases) {
      const bool deleting = onFailure == OnFailure::kDeleteTarget;
      SCOPED_TRACE(std::string(c.name) + (deleting ? ", deleting" : ", keeping"));
      TempFolder dir;
      const std::u16string name = dir.Path(u"保存 out.txt");
      const std::u16string real = dir.Path(u"real.txt");
      const fs::path folder = fs::path(dir.Path(u""));
      switch (c.target) {
        case Target::kNone:
          break;
        case Target::kOldFile:
        case Target::kReadOnly:
          ASSERT_TRUE(platform::WriteFileBytes(name, kOld));
          if (c.target == Target::kReadOnly) platform_test::MakeReadOnly(name);
          break;
        case Target::kFolder:
          fs::create_directory(fs::path(name));
          break;
        case Target::kFifo:
          if (!platform_test::MakeFifo(name)) {
            std::printf("skipped: no FIFO on this system\n");
            continue;
          }
          break;
        case Target::kLinkToOldFile:
          ASSERT_TRUE(platform::WriteFileBytes(real, kOld));
          if (!platform_test::MakeSymlink(real, name)) {
            std::printf("skipped: no links on this system\n");
            continue;
          }
          break;
      }
      const std::set<std::string> before = Entries(folder);
      if (c.failAfter != kNoFault) platform::testing::FailNextWrite(c.failAfter);

      const std::optional<bool> saved = SaveWithin(name, onFailure);
      ASSERT_TRUE(saved.has_value()) << "the save hangs";
      EXPECT_EQ(*saved, c.saved);

      // Nothing is left beside the target, whatever happened.
      std::set<std::string> after = Entries(folder);
      after.insert(before.begin(), before.end());
      EXPECT_EQ(after.size(), before.size() + (c.target == Target::kNone && c.saved ? 1 : 0));

      const bool link = c.target == Target::kLinkToOldFile;
      const std::u16string file = link ? real : name;
      if (c.saved) {
        EXPECT_EQ(platform::ReadFileBytes(name), NewContent());
      } else if (c.target == Target::kFolder) {
        EXPECT_TRUE(fs::is_directory(fs::path(name)));
      } else if (c.target == Target::kFifo) {
        EXPECT_TRUE(platform_test::IsFifo(name));
      } else if (c.target == Target::kNone) {
        EXPECT_FALSE(fs::exists(fs::path(name)));
      } else if (deleting && c.target != Target::kReadOnly) {
        EXPECT_FALSE(fs::exists(fs::path(file)));  // the old content never passes for new
      } else {
        EXPECT_EQ(platform::ReadFileBytes(file), kOld);
      }
      if (c.target == Target::kReadOnly) platform_test::MakeWritable(name);
      if (link) {
        // The link stays a link: the name still shows what the real file holds.
        ASSERT_TRUE(platform::WriteFileBytes(real, "probe"));
        EXPECT_EQ(platform::ReadFileBytes(name), "probe") << "the link was replaced";
      }
      // Under Wine the folder cannot be emptied while it holds a link or a FIFO.
      if (link) platform::DeleteFile(name);
      if (c.target == Target::kFifo) platform_test::RemoveFifo(name);
    }
  }
}

TEST(FileWriter, AbandonedWriterRemovesWhatItWrote) {
  for (OnFailure onFailure : {OnFailure::kDeleteTarget, OnFailure::kKeepTarget}) {
    TempFolder dir;
    const std::u16string name = dir.Path(u"out.txt");
    ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
    {
      platform::FileWriter file;
      ASSERT_TRUE(file.Open(name, onFailure));
      ASSERT_TRUE(file.Write("part of it"));
      EXPECT_EQ(platform::ReadFileBytes(name), "old");  // not replaced before Close
    }
    EXPECT_EQ(Entries(fs::path(dir.Path(u""))).size(),
              onFailure == OnFailure::kKeepTarget ? 1u : 0u);
    if (onFailure == OnFailure::kKeepTarget) {
      EXPECT_EQ(platform::ReadFileBytes(name), "old");
    }
  }
}

TEST(FileWriter, AfterAFailureEveryCallFailsUntilTheNextOpen) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"out.txt");
  platform::FileWriter file;
  EXPECT_FALSE(file.Write("x"));  // never opened
  EXPECT_FALSE(file.Open(u"", OnFailure::kKeepTarget));
  platform::testing::FailNextWrite();
  ASSERT_TRUE(file.Open(name, OnFailure::kKeepTarget));
  EXPECT_FALSE(file.Write("new"));
  EXPECT_FALSE(file.Write("more"));
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(fs::exists(fs::path(name)));

  // The seam fails one save only: the same writer saves anew, and is then closed.
  ASSERT_TRUE(file.Open(name, OnFailure::kKeepTarget));
  EXPECT_TRUE(file.Write("new"));
  EXPECT_TRUE(file.Write(""));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
}

TEST(FileWriter, MissingFolder) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"missing/out.txt");
  EXPECT_FALSE(platform::WriteFileBytes(name, "x", OnFailure::kDeleteTarget));
  EXPECT_FALSE(fs::exists(fs::path(dir.Path(u"missing"))));
  EXPECT_TRUE(Entries(fs::path(dir.Path(u""))).empty());
}

TEST(FileWriter, LeftoversOfEndedSavesOfTheSameTargetGo) {
  TempFolder dir;
  const fs::path& folder = dir.Folder();
  const std::u16string name = dir.Path(u"out.txt");
  const std::u16string other = dir.Path(u"other.txt");
  // The new file's name, ".~save-T-P-N.tmp" on every system, seen while a save of target
  // is in progress; as a save that was killed would leave it, with P a process that ended.
  const std::string ended = std::to_string(platform_test::EndedProcessId());
  const auto leftoverOf = [&](const std::u16string& target, const char* serial) {
    platform::FileWriter file;
    EXPECT_TRUE(file.Open(target, OnFailure::kKeepTarget));
    std::smatch parts;
    for (const std::string& entry : Entries(folder)) {
      static const std::regex kTemp(R"((\.~save-[0-9a-f]{8}-)[0-9]+-[0-9]+\.tmp)");
      if (std::regex_match(entry, parts, kTemp)) return parts[1].str() + ended + "-" + serial + ".tmp";
    }
    ADD_FAILURE() << "no new file of the expected name";
    return std::string("none");
  };
  const std::string mine[] = {leftoverOf(name, "0"), leftoverOf(name, "17")};
  const std::string theirs = leftoverOf(other, "0");
  for (const std::string& leftover : {mine[0], mine[1], theirs}) {
    ASSERT_TRUE(platform::WriteFileBytes((folder / leftover).u16string(), "killed"));
  }
  // A save of the same target still running (this process's own) is left alone.
  platform::FileWriter running;
  ASSERT_TRUE(running.Open(name, OnFailure::kKeepTarget));
  ASSERT_TRUE(running.Write("the running save"));
  const std::set<std::string> before = Entries(folder);

  ASSERT_TRUE(platform::WriteFileBytes(name, "new"));
  std::set<std::string> left = before;
  left.erase(mine[0]);
  left.erase(mine[1]);
  left.insert("out.txt");
  EXPECT_EQ(Entries(folder), left);
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
  ASSERT_TRUE(running.Close());
  EXPECT_EQ(platform::ReadFileBytes(name), "the running save");
  EXPECT_EQ(Entries(folder), (std::set<std::string>{"out.txt", theirs}));
}

TEST(FileWriter, AFailedSaveDeletesOnlyTheFileItFound) {
  // Two saves of one target overlap: the one that fails deletes the target only while it
  // is still the file that was there when it began, never the other save's new file.
  TempFolder dir;
  const std::u16string name = dir.Path(u"shared.txt");
  struct Case {
    const char* name;
    bool otherSaves;  // another save replaces the target in the middle of this one
    std::optional<std::string> left;
  };
  const Case cases[] = {
      {"the old file is deleted", false, std::nullopt},
      {"a newer file stays", true, "the other save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::WriteFileBytes(name, kOld));
    platform::testing::FailNextWrite(10);
    platform::FileWriter failing;
    ASSERT_TRUE(failing.Open(name, OnFailure::kDeleteTarget));
    if (c.otherSaves) {
      ASSERT_TRUE(platform::WriteFileBytes(name, "the other save", OnFailure::kDeleteTarget));
    }
    EXPECT_FALSE(failing.Write(NewContent()));
    EXPECT_EQ(platform::ReadFileBytes(name), c.left);
    EXPECT_EQ(Entries(fs::path(dir.Path(u""))).size(), c.left ? 1u : 0u);
  }
}

TEST(FileWriter, AFileWithHardLinksIsRewrittenRecoverably) {
  // A file with another name is written in place, so that both names keep one file. A
  // rewrite that fails part-way puts the old content back: the other name never shows new
  // bytes followed by the old tail. Nothing is left beside it, whatever happened.
  struct Case {
    const char* name;
    OnFailure onFailure;
    std::optional<std::size_t> failAfter;  // bytes of the new content written over the old
    std::optional<std::string> target, other;
  };
  const Case cases[] = {
      {"rewritten", OnFailure::kDeleteTarget, std::nullopt, NewContent(), NewContent()},
      {"fails part-way, kept", OnFailure::kKeepTarget, 1500, kOld, kOld},
      {"fails part-way, the name deleted", OnFailure::kDeleteTarget, 1500, std::nullopt, kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::u16string name = dir.Path(u"linked.txt");
    const std::u16string other = dir.Path(u"other.txt");
    ASSERT_TRUE(platform::WriteFileBytes(name, kOld));
    std::error_code error;
    fs::create_hard_link(fs::path(name), fs::path(other), error);
    if (error) GTEST_SKIP() << "no hard links here";
    if (c.failAfter) platform::testing::FailNextRewrite(*c.failAfter);
    EXPECT_EQ(SaveWithin(name, c.onFailure), std::optional<bool>(!c.failAfter));
    EXPECT_EQ(platform::ReadFileBytes(name), c.target);
    EXPECT_EQ(platform::ReadFileBytes(other), c.other);
    EXPECT_EQ(Entries(fs::path(dir.Path(u""))).size(), c.target ? 2u : 1u);
    platform::testing::FailNextRewrite(SIZE_MAX);  // disarmed, if no rewrite took it
  }
}

namespace {

// The names a save of target gives its files now: the prefix ".~save-T-", this process's
// id P and the number N its next file would get, as "P-N"; seen on a save opened and
// dropped (which keeps the target).
struct SaveNames {
  std::string prefix;
  std::string process;
  unsigned long next = 0;
};
SaveNames NamesOf(const std::u16string& target, const fs::path& folder) {
  {
    platform::FileWriter file;
    EXPECT_TRUE(file.Open(target, OnFailure::kKeepTarget));
    static const std::regex kTemp(R"((\.~save-[0-9a-f]{8}-)([0-9]+)-([0-9]+)\.tmp)");
    std::smatch parts;
    for (const std::string& entry : Entries(folder)) {
      if (std::regex_match(entry, parts, kTemp)) {
        return {parts[1].str(), parts[2].str(), std::stoul(parts[3].str()) + 1};
      }
    }
  }
  ADD_FAILURE() << "no new file of the expected name";
  return {};
}

bool HardLink(const std::u16string& from, const std::u16string& to) {
  std::error_code error;
  fs::create_hard_link(fs::path(from), fs::path(to), error);
  return !error;
}

}  // namespace

TEST(FileWriter, RecoveryCopyOfAnotherSaveIsNeverReplacedOrRemoved) {
  // A save killed in the middle of its rewrite in place left its recovery copy, the only
  // whole copy of the old content, under the very name that this process's next saves will
  // come to (a process of the same id in another process-id namespace, or under Wine the
  // first program of a fresh Wine session, which is process 32 every time). Every later
  // save passes such names over: the copies keep their content, whatever the save does.
  struct Case {
    const char* name;
    std::optional<std::size_t> failAfter;  // bytes of the new content written over the old
    std::optional<std::string> target;
  };
  const Case cases[] = {
      {"rewritten", std::nullopt, NewContent()},
      {"fails part-way, put back and kept", 1500, kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path& folder = dir.Folder();
    const std::u16string name = dir.Path(u"linked.txt");
    const std::u16string other = dir.Path(u"other.txt");
    ASSERT_TRUE(platform::WriteFileBytes(name, kOld));
    if (!HardLink(name, other)) GTEST_SKIP() << "no hard links here";
    const SaveNames names = NamesOf(name, folder);
    std::set<std::string> copies;
    for (unsigned long n = names.next; n < names.next + 20; ++n) {
      const std::string copy = names.prefix + names.process + "-" + std::to_string(n) + ".old";
      ASSERT_TRUE(platform::WriteFileBytes((folder / copy).u16string(), "whole copy " + copy));
      copies.insert(copy);
    }
    if (c.failAfter) platform::testing::FailNextRewrite(*c.failAfter);
    EXPECT_EQ(SaveWithin(name, OnFailure::kKeepTarget), std::optional<bool>(!c.failAfter));
    platform::testing::FailNextRewrite(SIZE_MAX);  // disarmed, if no rewrite took it
    EXPECT_EQ(platform::ReadFileBytes(name), c.target);
    EXPECT_EQ(platform::ReadFileBytes(other), c.target);
    std::set<std::string> left = copies;
    left.insert({"linked.txt", "other.txt"});
    EXPECT_EQ(Entries(folder), left);
    for (const std::string& copy : copies) {
      EXPECT_EQ(platform::ReadFileBytes((folder / copy).u16string()), "whole copy " + copy);
    }
    // They are the interrupted saves' copies that a load reports, and only they.
    std::set<std::string> reported;
    for (const std::u16string& copy : platform::RecoveryCopies(name)) {
      reported.insert(fs::path(copy).filename().string());
    }
    EXPECT_EQ(reported, copies);
  }
}

TEST(FileWriter, FailedSaveNeverDeletesAFileAnotherSaveHoldsOrWrote) {
  // Two saves of one file with hard links, both writing in place. The first stalls in the
  // middle of its rewrite (a stopped process, a slow disk), or finishes in place while the
  // second is still writing its new file; the second then fails. The file keeps its identity
  // either way, so only a lock and the file's state tell the second save that the file is no
  // longer (or not yet again) what it found: it is left to the first save, whose content ends
  // up under both names.
  struct Case {
    const char* name;
    bool stalls;  // the first save holds the file when the second gives up waiting for it
  };
  const Case cases[] = {
      {"the other save holds the file in the middle of its rewrite", true},
      {"the other save rewrote the file meanwhile", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::u16string name = dir.Path(u"shared.txt");
    const std::u16string other = dir.Path(u"other.txt");
    ASSERT_TRUE(platform::WriteFileBytes(name, kOld));
    if (!HardLink(name, other)) GTEST_SKIP() << "no hard links here";
    platform::testing::SetRewriteWait(3);

    std::promise<void> stalled, resume;
    std::future<void> resumed = resume.get_future();
    std::future<bool> first;
    if (c.stalls) {
      platform::testing::StallNextRewrite([&] {
        stalled.set_value();
        resumed.wait();
      });
      first = std::async(std::launch::async, [&] {
        return platform::WriteFileBytes(name, "the first save", OnFailure::kDeleteTarget);
      });
      ASSERT_EQ(stalled.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    // Without a stall, the second save fails at Close, after the first has finished.
    if (!c.stalls) platform::testing::FailNextWrite(100000);
    platform::FileWriter second;
    ASSERT_TRUE(second.Open(name, OnFailure::kDeleteTarget));
    ASSERT_TRUE(second.Write("the second save"));
    if (!c.stalls) {
      ASSERT_TRUE(platform::WriteFileBytes(name, "the first save", OnFailure::kDeleteTarget));
      EXPECT_FALSE(second.Close());
      EXPECT_TRUE(second.Error().empty());
    } else {
      EXPECT_FALSE(second.Close());
      EXPECT_NE(second.Error().find("another save"), std::string_view::npos) << second.Error();
      EXPECT_TRUE(fs::exists(fs::path(name))) << "deleted while the other save held it";
      resume.set_value();
      EXPECT_TRUE(first.get());
    }
    platform::testing::SetRewriteWait(300);
    EXPECT_EQ(platform::ReadFileBytes(name), "the first save");
    EXPECT_EQ(platform::ReadFileBytes(other), "the first save");
  }
}
