#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform_fixture.h"

namespace {

namespace fs = std::filesystem;

struct StationFiles : ::testing::Test {
  TempDir dir;
  Platform p{headlessOptions(dir.path)};
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((dir.path / relative).parent_path());
    std::ofstream(dir.path / relative, std::ios::binary) << text;
  }
};

TEST_F(StationFiles, DosNamesFindFilesWithoutRegardToCaseAndStayInside) {
  write("SYSTEM/initTAPR.tnc", "x");
  write("CFIG68c.TRN", "y");
  std::string root = dir.path.string();
  EXPECT_EQ(p.hostPath("SYSTEM\\initTAPR.tnc"), root + "/SYSTEM/initTAPR.tnc");
  EXPECT_EQ(p.hostPath("system\\INITTAPR.TNC"), root + "/SYSTEM/initTAPR.tnc");
  EXPECT_EQ(p.hostPath("\\cfig68c.trn"), root + "/CFIG68c.TRN");
  EXPECT_EQ(p.hostPath("C:\\CFIG68c.TRN"), root + "/CFIG68c.TRN");
  EXPECT_EQ(p.hostPath("system\\NEW.TXT"), root + "/SYSTEM/NEW.TXT");  // new names as written
  EXPECT_EQ(p.hostPath("..\\..\\etc\\passwd"), root + "/etc/passwd");
  EXPECT_EQ(p.hostPath("SYSTEM\\..\\..\\x"), root + "/SYSTEM/x");
  EXPECT_TRUE(p.fileExists("System\\InitTapr.TNC"));
  EXPECT_FALSE(p.fileExists("SYSTEM"));  // a directory is not a file
}

TEST_F(StationFiles, ReadsEveryLineEnding) {
  write("MIXED.TXT", "dos\r\nunix\nmac\rlast");
  std::vector<std::string> lines;
  ASSERT_TRUE(p.readLines("mixed.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"dos", "unix", "mac", "last"}));
  write("EMPTY.TXT", "\r\n\r\n\x1a");
  ASSERT_TRUE(p.readLines("EMPTY.TXT", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(p.readLines("NONE.TXT", lines));
}

TEST_F(StationFiles, WritesThroughATemporaryNameAndKeepsTheOldFileOnFailure) {
  ASSERT_TRUE(p.writeLines("BAKS\\BACKUP.BK", {"one", "two"}) == false);  // no such folder
  fs::create_directories(dir.path / "BAKS");
  ASSERT_TRUE(p.writeLines("baks\\BACKUP.BK", {"one", "two"}));
  EXPECT_EQ(slurp(dir.path / "BAKS/BACKUP.BK"), "one\r\ntwo\r\n");
  ASSERT_TRUE(p.writeLines("BAKS\\backup.bk", {"three"}));  // replaces the same file
  EXPECT_EQ(slurp(dir.path / "BAKS/BACKUP.BK"), "three\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "BAKS"), fs::directory_iterator()), 1);
  // When the new file cannot be made, the old one stays whole.
  fs::create_directories(dir.path / "BAKS/BACKUP.BK.tarn-new");
  EXPECT_FALSE(p.writeLines("BAKS\\BACKUP.BK", {"four"}));
  EXPECT_EQ(slurp(dir.path / "BAKS/BACKUP.BK"), "three\r\n");
  ASSERT_TRUE(p.appendLines("BAKS\\BACKUP.BK", {"more"}));
  EXPECT_EQ(slurp(dir.path / "BAKS/BACKUP.BK"), "three\r\nmore\r\n");
  EXPECT_TRUE(p.removeFile("baks\\backup.BK"));
  EXPECT_FALSE(p.fileExists("BAKS\\BACKUP.BK"));
}

TEST_F(StationFiles, ListsFilesMatchingADosPattern) {
  for (const char* name : {"MAPS/usa.MAP", "MAPS/Texas.map", "MAPS/README", "MAPS/notes.txt"}) write(name, "");
  fs::create_directories(dir.path / "MAPS/SUB.MAP");
  EXPECT_EQ(p.listFiles("maps\\*.map"), (std::vector<std::string>{"Texas.map", "usa.MAP"}));
  EXPECT_EQ(p.listFiles("MAPS\\*.*").size(), 4u);
  EXPECT_EQ(p.listFiles("MAPS\\?SA.*"), (std::vector<std::string>{"usa.MAP"}));
  EXPECT_TRUE(p.listFiles("NOWHERE\\*.*").empty());
}

// The folder's own times must move on before another program's change can show in them.
void letTheFolderClockMove() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

TEST_F(StationFiles, NamesFollowTheFilesTheStationMakesAndRemoves) {
  std::string logs = (dir.path / "LOGS").string();
  for (const char* name : {"LOGS/keep.log", "LOGS/bl1.LOG", "LOGS/Bl1.log"}) write(name, "");
  // Of two spellings the first in sorted order is taken, and the other once it is gone.
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/Bl1.log");
  ASSERT_TRUE(p.removeFile("LOGS\\BL1.LOG"));
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/bl1.LOG");
  ASSERT_TRUE(p.removeFile("LOGS\\BL1.LOG"));
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/BL1.LOG");
  EXPECT_FALSE(p.fileExists("LOGS\\BL1.LOG"));
  ASSERT_TRUE(p.writeLines("LOGS\\bl1.log", {"a"}));
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/bl1.log");
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG.TARN-NEW"), logs + "/BL1.LOG.TARN-NEW");  // no temporary is left
  ASSERT_TRUE(p.appendLines("LOGS\\new.txt", {"b"}));
  EXPECT_EQ(p.hostPath("LOGS\\NEW.TXT"), logs + "/new.txt");
  ASSERT_TRUE(p.makeDirectory("logs\\Old"));
  EXPECT_EQ(p.hostPath("LOGS\\OLD\\X.LOG"), logs + "/Old/X.LOG");
  // A write that fails leaves the names as they are.
  fs::create_directories(dir.path / "LOGS/bl2.log.tarn-new");
  EXPECT_FALSE(p.writeLines("LOGS\\bl2.log", {"c"}));
  EXPECT_EQ(p.hostPath("LOGS\\BL2.LOG"), logs + "/BL2.LOG");
  EXPECT_EQ(p.hostPath("LOGS\\BL2.LOG.TARN-NEW"), logs + "/bl2.log.tarn-new");
}

TEST_F(StationFiles, NamesFollowFilesOtherProgramsMakeAndRemove) {
  std::string logs = (dir.path / "LOGS").string();
  write("LOGS/keep.log", "");
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/BL1.LOG");
  letTheFolderClockMove();
  write("LOGS/bl1.log", "x");
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/bl1.log");
  ASSERT_TRUE(p.writeLines("LOGS\\BL1.LOG", {"y"}));
  EXPECT_EQ(slurp(dir.path / "LOGS/bl1.log"), "y\r\n");
  letTheFolderClockMove();
  fs::rename(dir.path / "LOGS/bl1.log", dir.path / "LOGS/Bl1.log");
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/Bl1.log");
  letTheFolderClockMove();
  fs::remove(dir.path / "LOGS/Bl1.log");
  EXPECT_FALSE(p.fileExists("LOGS\\BL1.LOG"));
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/BL1.LOG");
  // A folder put in the place of the one looked at.
  fs::rename(dir.path / "LOGS", dir.path / "GONE");
  write("LOGS/BL1.log", "z");
  EXPECT_EQ(p.hostPath("LOGS\\BL1.LOG"), logs + "/BL1.log");
}

// What a name is (file, directory, nothing) is answered for the file it leads to: through a
// symbolic link, under another case, and not at all for a name that is not there.
TEST_F(StationFiles, KindsAndSizesFollowLinksAndCase) {
  write("SYSTEM/Real.txt", "abc");
  fs::create_directories(dir.path / "LOGS");
  fs::create_symlink(dir.path / "SYSTEM" / "Real.txt", dir.path / "FILE.LNK");
  fs::create_symlink(dir.path / "LOGS", dir.path / "DIR.LNK");
  fs::create_symlink(dir.path / "gone", dir.path / "DANGLING.LNK");
  struct Case {
    const char* name;
    bool file, directory;
    long long size;
  };
  for (const Case& c : {Case{"SYSTEM\\Real.txt", true, false, 3}, Case{"system\\REAL.TXT", true, false, 3},
                        Case{"FILE.LNK", true, false, 3}, Case{"DIR.LNK", false, true, -1},
                        Case{"dir.lnk", false, true, -1}, Case{"DANGLING.LNK", false, false, -1},
                        Case{"SYSTEM\\NONE.TXT", false, false, -1}, Case{"NOWHERE\\NONE.TXT", false, false, -1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.fileExists(c.name), c.file);
    EXPECT_EQ(p.directoryExists(c.name), c.directory);
    EXPECT_EQ(p.fileSize(c.name), c.size);
  }
  EXPECT_FALSE(p.writeLines("DIR.LNK", {"x"}));  // a directory behind a link is not replaced
  EXPECT_TRUE(p.makeDirectory("dir.lnk"));
  std::vector<std::string> lines;
  EXPECT_TRUE(p.readLines("FILE.LNK", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"abc"});
  EXPECT_FALSE(p.removeFile("DIR.LNK"));
  EXPECT_TRUE(fs::is_symlink(dir.path / "DIR.LNK"));
}

// The lines already there are kept in front, under the name's own spelling and with their line
// endings made CR LF; a file that is too large or cannot be replaced stays as it was.
TEST_F(StationFiles, ExtendsAFileWholeOrLeavesItAsItWas) {
  using Extension = Platform::Extension;
  fs::create_directories(dir.path / "LOGS");
  EXPECT_EQ(p.extendLines("LOGS\\BL1.LOG", {"a"}, 100), Extension::written);
  EXPECT_EQ(slurp(dir.path / "LOGS/BL1.LOG"), "a\r\n");
  write("LOGS/Bl2.log", "old\nx\x1a");
  EXPECT_EQ(p.extendLines("logs\\BL2.LOG", {"new", ""}, 100), Extension::written);
  EXPECT_EQ(slurp(dir.path / "LOGS/Bl2.log"), "old\r\nx\r\nnew\r\n\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "LOGS"), fs::directory_iterator()), 2);

  write("LOGS/BIG.LOG", std::string(10, 'x'));
  EXPECT_EQ(p.extendLines("LOGS\\BIG.LOG", {"y"}, 9), Extension::tooLarge);
  EXPECT_EQ(slurp(dir.path / "LOGS/BIG.LOG"), std::string(10, 'x'));
  EXPECT_EQ(p.extendLines("LOGS\\BIG.LOG", {"y"}, 10), Extension::written);
  EXPECT_EQ(slurp(dir.path / "LOGS/BIG.LOG"), std::string(10, 'x') + "\r\ny\r\n");

  fs::create_directories(dir.path / "LOGS/BL1.LOG.tarn-new");
  EXPECT_EQ(p.extendLines("LOGS\\BL1.LOG", {"b"}, 100), Extension::notWritten);
  EXPECT_EQ(p.lastWriteError(), std::strerror(EISDIR));
  EXPECT_EQ(slurp(dir.path / "LOGS/BL1.LOG"), "a\r\n");
  p.failFileWrites(ENOSPC);
  EXPECT_EQ(p.extendLines("LOGS\\BL3.LOG", {"c"}, 100), Extension::notWritten);
  EXPECT_EQ(p.lastWriteError(), std::strerror(ENOSPC));
  p.failFileWrites(0);
  EXPECT_FALSE(p.fileExists("LOGS\\BL3.LOG"));
  EXPECT_EQ(p.extendLines("NOWHERE\\BL1.LOG", {"d"}, 100), Extension::notWritten);
  EXPECT_EQ(p.lastWriteError(), std::strerror(ENOENT));
  EXPECT_EQ(p.extendLines("LOGS", {"e"}, 1 << 20), Extension::notWritten);  // a directory is not replaced
  EXPECT_TRUE(fs::is_directory(dir.path / "LOGS"));
}

}  // namespace
