// Block files on disk: the header, what a reader ignores and what it refuses, and writes that
// never leave a damaged or half-written file behind.
#include "screen/block_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/image_block.h"
#include "temp_folder.h"
#include "tests/support/failing_file_ops.h"
#include "tests/support/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The text from the support helper is turned into unsigned bytes, so that a file can be compared
// directly with the Bytes a test wrote or made up.
Bytes readAll(const fs::path& file) {
    const std::string bytes = support::fileBytes(file);
    return {bytes.begin(), bytes.end()};
}

// Files are laid down here with a plain stream instead of writeBlockFile, so a test can put any
// bytes on disk, including headers and lengths the writer would not produce. An existing file is
// emptied first, so no tail of a longer one is left.
void writeAll(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A header as another program might write it, then the data.
Bytes fileOf(std::uint8_t tag, std::uint16_t segment, std::uint16_t offset, std::size_t length,
             const Bytes& data) {
    // The header is seven bytes: the tag, then segment, offset and length, each with its low byte
    // first. A length of 1284 is 0x0504 and is stored as 04 05. The length is passed apart from
    // the data, so that a test can declare more bytes than it supplies; just its low 16 bits are
    // kept, so 65,535 is the most it can say.
    Bytes out{tag,
              static_cast<std::uint8_t>(segment & 0xFF),
              static_cast<std::uint8_t>(segment >> 8),
              static_cast<std::uint8_t>(offset & 0xFF),
              static_cast<std::uint8_t>(offset >> 8),
              static_cast<std::uint8_t>(length & 0xFF),
              static_cast<std::uint8_t>((length >> 8) & 0xFF)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The generator starts from a fixed seed, so a failing test fails the same way again. Tests that
// compare an old file with a new one use two seeds, because with equal contents a lost or unwanted
// write would go unseen.
Bytes randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// The buffer is allocated before its pointer is used. The copy does not check sizes: the bytes
// given must not outnumber the buffer's capacity, and when they are fewer the rest of the buffer
// is not set here.
void fillBuffer(ImageBuffer& buffer, const Bytes& bytes) {
    buffer.allocate();
    std::copy(bytes.begin(), bytes.end(), buffer.data());
}

// Takes the whole capacity, not just the length last read, so that a comparison also notices bytes
// changed beyond the end of a block.
Bytes contents(const ImageBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.capacity()};
}

// GoogleTest builds a new fixture for each test, so each one starts with a folder of its own and
// can count on the exact list of names in it.
class BlockFileTest : public ::testing::Test {
protected:
    TempFolder folder{"block_file"};
    // This refers into folder, so folder has to be declared, and therefore constructed, before it.
    const fs::path& dir = folder.path();
};

TEST_F(BlockFileTest, APaintingFileIsTheHeaderThenTheWholeScreenBlock) {
    ImageBuffer screenSave("screenSave", 64004);
    const Bytes data = randomBytes(64004, 1);
    fillBuffer(screenSave, data);
    std::string error;
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;

    const Bytes file = readAll(dir / "PICTURE.QD1");
    // Seven bytes of header and 64,004 of data.
    ASSERT_EQ(file.size(), 64011u);
    EXPECT_EQ(file[0], 0xFD);
    // 64,004 is 0xFA04, so the length's low byte 04 stands at index 5 and its high byte FA at
    // index 6.
    EXPECT_EQ(file[5], 0x04);
    EXPECT_EQ(file[6], 0xFA);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 7));
    // The name list must hold the painting alone: a temporary file forgotten by the writer would
    // show up here.
    EXPECT_EQ(support::folderNames(dir), std::set<std::string>{"PICTURE.QD1"});

    ImageBuffer loaded("screenSave", 64004);
    const BlockFileResult result = readBlockFile(dir / "PICTURE.QD1", loaded);
    ASSERT_TRUE(result.ok()) << describe(result, dir / "PICTURE.QD1");
    EXPECT_EQ(result.length, 64004u);
    EXPECT_EQ(contents(loaded), data);
}

TEST_F(BlockFileTest, TheTagAndTheAddressWordsAreNotLookedAt) {
    struct Case {
        std::uint8_t tag;
        std::uint16_t segment, offset;
    };
    const Bytes data = randomBytes(1284, 2);
    // Against the first case, the second changes just the address words, the third just the tag,
    // and the last all three. A reader that checked any of them against the usual values would
    // refuse one of these.
    for (const Case c : {Case{0xFD, 0xA000, 0x0000}, Case{0xFD, 0x1234, 0xBEEF},
                         Case{0x00, 0xA000, 0x0000}, Case{0x41, 0xFFFF, 0xFFFF}}) {
        writeAll(dir / "C2.QD", fileOf(c.tag, c.segment, c.offset, 1284, data));
        ImageBuffer cutFill("cutFill", 1284);
        const BlockFileResult result = readBlockFile(dir / "C2.QD", cutFill);
        // The cast makes the tag print as a number; an 8-bit value would go to the stream as a
        // character.
        ASSERT_TRUE(result.ok()) << "tag " << int(c.tag);
        EXPECT_EQ(contents(cutFill), data) << "tag " << int(c.tag) << " segment " << c.segment;
    }
}

TEST_F(BlockFileTest, AShorterBlockFillsTheBufferFromItsFirstByte) {
    ImageBuffer menuBar("menuBar", 644);
    // A recognisable filler, so that the part of the buffer the block does not reach can be
    // checked as well.
    const Bytes before(644, 0x5A);
    const Bytes data = randomBytes(300, 3);
    // Bytes after the declared length are not part of the data.
    Bytes file = fileOf(0xFD, 0, 0, data.size(), data);
    // The file is now 7 + 300 + 50 = 357 bytes long while its header still says 300. The extra
    // bytes differ from the filler, so copying them by mistake would be seen.
    file.insert(file.end(), 50, 0x77);
    writeAll(dir / "C3.QD", file);
    fillBuffer(menuBar, before);
    const BlockFileResult result = readBlockFile(dir / "C3.QD", menuBar);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.length, 300u);
    Bytes expected = data;
    // The first 300 bytes come from the file and the other 344 are the old filler, which makes up
    // the 644 of the buffer.
    expected.insert(expected.end(), before.begin() + 300, before.end());
    EXPECT_EQ(contents(menuBar), expected);
}

TEST_F(BlockFileTest, UnusableFilesAreRefusedWithoutTouchingTheBuffer) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // none: no such file
        BlockFileStatus status;
    };
    // One byte more than the buffer holds. The last case can thus supply all the data its header
    // declares, which leaves the buffer's size as the one reason to refuse it.
    const Bytes data = randomBytes(1285, 4);
    const Case cases[] = {
        {"missing", std::nullopt, BlockFileStatus::Missing},
        {"empty", Bytes{}, BlockFileStatus::Empty},
        {"half a header", Bytes{0xFD, 0x00, 0xA0}, BlockFileStatus::Short},
        {"data cut short", fileOf(0xFD, 0, 0, 1284, Bytes(data.begin(), data.begin() + 1000)),
         BlockFileStatus::Short},
        {"one byte short", fileOf(0xFD, 0, 0, 1284, Bytes(data.begin(), data.begin() + 1283)),
         BlockFileStatus::Short},
        {"more than the buffer holds", fileOf(0xFD, 0, 0, 1285, data), BlockFileStatus::TooLarge},
    };
    std::set<std::string> messages;
    for (const Case& c : cases) {
        const fs::path file = dir / "C2.QD";
        // The cases share one path, so the file of the case before is taken away first. Removing a
        // file that is not there is no error, which the first pass relies on.
        fs::remove(file);
        if (c.file) writeAll(file, *c.file);
        ImageBuffer cutFill("cutFill", 1284);
        const Bytes before(1284, 0x5A);
        fillBuffer(cutFill, before);
        const BlockFileResult result = readBlockFile(file, cutFill);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_FALSE(result.ok()) << c.what;
        // The filler must be intact even for a block that lacks just its last byte, so a reader
        // may not copy first and find the shortage afterwards.
        EXPECT_EQ(contents(cutFill), before) << c.what;
        const std::string message = describe(result, file);
        EXPECT_NE(message.find("C2.QD"), std::string::npos) << message;
        messages.insert(message);
    }
    // Each case says something of its own.
    EXPECT_EQ(messages.size(), 6u);
}

// The sentences give the file's own size, not the length its header claims.
TEST_F(BlockFileTest, TheMessagesGiveTheRealSize) {
    // Sizes include the header: 1,000 bytes of data make a file of 1,007, and a declared 1,284
    // calls for 1,291. The last file is both cut short and too large for the buffer; the sentence
    // expected is the one about the buffer, so that finding has to win over the missing data.
    const struct {
        Bytes file;
        const char* says;
    } cases[] = {
        {Bytes{}, "C2.QD is empty."},
        {Bytes{0xFD, 0x00, 0xA0}, "C2.QD is only 3 bytes long"},
        {fileOf(0xFD, 0, 0, 1284, Bytes(1000, 1)),
         "C2.QD is 1,007 bytes long, shorter than the 1,291 its header says"},
        {fileOf(0xFD, 0, 0, 65535, Bytes(20, 1)),
         "C2.QD is 27 bytes long and its header declares 65,535 bytes of image, more than the "
         "1,284 its image may have."},
    };
    for (const auto& c : cases) {
        writeAll(dir / "C2.QD", c.file);
        ImageBuffer cutFill("cutFill", 1284);
        const std::string message = describe(readBlockFile(dir / "C2.QD", cutFill), dir / "C2.QD");
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// Only ordinary files are read: a pipe would hold the program up for ever in open(), so it is
// refused without waiting, like a folder; links to nowhere and loops of links are told apart
// from a file that is not there.
TEST_F(BlockFileTest, OnlyOrdinaryFilesAreReadAndBrokenLinksAreNamed) {
    // Nothing ever opens the other end of this pipe, so an ordinary blocking open for reading
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "PIPE.QD").c_str(), 0600), 0);
    fs::create_directory(dir / "FOLDER.QD");
    fs::create_symlink("NOWHERE.QD", dir / "DANGLING.QD");
    // Making a link does not require its target to exist, so the two can be made to point at each
    // other. Relative targets are looked up from the folder the link is in, not from the current
    // one.
    fs::create_symlink("LOOP2.QD", dir / "LOOP1.QD");
    fs::create_symlink("LOOP1.QD", dir / "LOOP2.QD");
    // A small but complete block of four bytes, which fits the 644-byte buffer below, so the link
    // to it has to read as Ok: links as such are not refused.
    writeAll(dir / "REAL.QD", fileOf(0xFD, 0, 0, 4, Bytes{8, 0, 1, 0}));
    fs::create_symlink("REAL.QD", dir / "LINK.QD");
    const struct {
        const char* name;
        BlockFileStatus status;
        const char* says;
    } cases[] = {
        {"PIPE.QD", BlockFileStatus::NotAFile, "PIPE.QD is a pipe, not an image file."},
        {"FOLDER.QD", BlockFileStatus::NotAFile, "FOLDER.QD is a folder, not an image file."},
        {"DANGLING.QD", BlockFileStatus::DanglingLink, "DANGLING.QD is a symbolic link to a file"},
        {"LOOP1.QD", BlockFileStatus::LinkLoop, "LOOP1.QD is a symbolic link that leads round"},
        {"LINK.QD", BlockFileStatus::Ok, "LINK.QD was read."},
        {"GONE.QD", BlockFileStatus::Missing, "GONE.QD is not there."},
    };
    for (const auto& c : cases) {
        ImageBuffer menuBar("menuBar", 644);
        const BlockFileResult result = readBlockFile(dir / c.name, menuBar);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_NE(describe(result, dir / c.name).find(c.says), std::string::npos)
            << describe(result, dir / c.name);
    }
}

TEST_F(BlockFileTest, AFileThatMayNotBeReadSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as the superuser, who may read anything";
    writeAll(dir / "C2.QD", fileOf(0xFD, 0, 0, 4, Bytes{8, 0, 1, 0}));
    // With all permission bits gone the file can still be found but not opened, which has to be
    // reported as Unreadable and not as Missing.
    fs::permissions(dir / "C2.QD", fs::perms::none);
    ImageBuffer cutFill("cutFill", 1284);
    const BlockFileResult result = readBlockFile(dir / "C2.QD", cutFill);
    EXPECT_EQ(result.status, BlockFileStatus::Unreadable);
    // The reason is the C library's own text for the error, so it is asked for here instead of
    // being written out.
    EXPECT_EQ(describe(result, dir / "C2.QD"),
              std::string("C2.QD cannot be read: ") + std::strerror(EACCES) + ".");
}

// Found by fuzzing: an empty block into a buffer of no bytes copied to a null pointer.
TEST_F(BlockFileTest, AnEmptyBlockFitsABufferOfNoBytes) {
    // This is a header alone, seven bytes declaring a length of 0.
    const std::string bytes = blockFileBytes(nullptr, 0);
    ImageBuffer none("none", 0);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_TRUE(readBlockBytes(raw, bytes.size(), none).ok());
    // Six bytes are a cut header, which is Short even though the block needs no data and the
    // buffer has no room to fill.
    EXPECT_EQ(readBlockBytes(raw, bytes.size() - 1, none).status, BlockFileStatus::Short);
}

TEST_F(BlockFileTest, TheSameBytesReadFromMemoryGiveTheSameResults) {
    const Bytes data = randomBytes(1284, 5);
    const std::string bytes = blockFileBytes(data.data(), data.size());
    ASSERT_EQ(bytes.size(), 1291u);
    ImageBuffer clipboard("clipboard", 1284);
    // This points into the string's own storage, so the string must stay alive and unchanged while
    // it is used.
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    ASSERT_TRUE(readBlockBytes(raw, bytes.size(), clipboard).ok());
    EXPECT_EQ(contents(clipboard), data);
    // The bytes are complete, so the refusal can come only from 1,284 not fitting into 1,000.
    ImageBuffer small("small", 1000);
    EXPECT_EQ(readBlockBytes(raw, bytes.size(), small).status, BlockFileStatus::TooLarge);
    EXPECT_EQ(readBlockBytes(raw, bytes.size() - 1, clipboard).status, BlockFileStatus::Short);
}

TEST_F(BlockFileTest, WritingIntoAMissingFolderFailsAndLeavesNothing) {
    ImageBuffer screenSave("screenSave", 64004);
    fillBuffer(screenSave, randomBytes(64004, 6));
    std::string error;
    // The writer is expected not to create missing parent folders, and to name the file it could
    // not write.
    EXPECT_FALSE(writeBlockFile(dir / "absent" / "PICTURE.QD1", screenSave, 64004, error));
    EXPECT_NE(error.find("PICTURE.QD1"), std::string::npos) << error;
    // Neither the absent folder nor a temporary file may have appeared.
    EXPECT_TRUE(support::folderNames(dir).empty());
}

TEST_F(BlockFileTest, ANewWriteReplacesTheOldFileWhole) {
    ImageBuffer screenSave("screenSave", 64004);
    std::string error;
    fillBuffer(screenSave, randomBytes(64004, 7));
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    // The second painting has the same length as the first, so the file's size alone would not
    // show whether it was replaced; the bytes are compared below.
    const Bytes second = randomBytes(64004, 8);
    fillBuffer(screenSave, second);
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    const Bytes file = readAll(dir / "PICTURE.QD1");
    ASSERT_EQ(file.size(), 64011u);
    EXPECT_EQ(file[0], 0xFD);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), file.begin() + 7));
    EXPECT_EQ(support::folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

TEST_F(BlockFileTest, AFailedWriteKeepsTheOldFile) {
    ImageBuffer screenSave("screenSave", 64004);
    std::string error;
    fillBuffer(screenSave, randomBytes(64004, 9));
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    const Bytes old = readAll(dir / "PICTURE.QD1");
    fillBuffer(screenSave, randomBytes(64004, 10));

    // A length the buffer does not have.
    error.clear();
    // One byte more than the buffer's 64,004. The request has to be turned down before the old
    // file is touched, and with a message.
    EXPECT_FALSE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64005, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(dir / "PICTURE.QD1"), old);

    // A folder standing where the file should go: the data is written, but cannot take its
    // place, and what was written is cleaned up.
    fs::create_directory(dir / "BUSY.QD1");
    // Something inside the folder lets the test see that the failed write neither replaced nor
    // emptied it.
    writeAll(dir / "BUSY.QD1" / "inside", Bytes{1, 2, 3});
    error.clear();
    EXPECT_FALSE(writeBlockFile(dir / "BUSY.QD1", screenSave, 64004, error));
    EXPECT_NE(error.find("BUSY.QD1"), std::string::npos) << error;
    EXPECT_EQ(readAll(dir / "BUSY.QD1" / "inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(support::folderNames(dir), (std::set<std::string>{"BUSY.QD1", "PICTURE.QD1"}));
}

TEST_F(BlockFileTest, AWriteCutOffPartWayKeepsTheOldFile) {
    ImageBuffer screenSave("screenSave", 64004);
    std::string error;
    fillBuffer(screenSave, randomBytes(64004, 13));
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    const Bytes old = readAll(dir / "PICTURE.QD1");
    fillBuffer(screenSave, randomBytes(64004, 14));

    // Files may grow to 4,096 bytes only, so the write stops part way, as on a full disk.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    rlimit small = before;
    small.rlim_cur = 4096;
    // Passing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write call fails with an error instead, and the writer gets to handle it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    // The result is kept and checked after the limit and the signal handler are put back, so that
    // the limit holds for the write alone and not for files the checks themselves may write to.
    const bool written = writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("PICTURE.QD1"), std::string::npos) << error;
    EXPECT_EQ(readAll(dir / "PICTURE.QD1"), old);
    // The part that did get written, at most 4,096 of 64,011 bytes, must have been cleared away.
    EXPECT_EQ(support::folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

// The failure of any step of the write is reported with the file's name and the reason, and the
// old painting stays as it was.
TEST_F(BlockFileTest, AFailingStepIsReportedWithItsReason) {
    ImageBuffer screenSave("screenSave", 64004);
    std::string error;
    fillBuffer(screenSave, randomBytes(64004, 15));
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    const Bytes old = readAll(dir / "PICTURE.QD1");
    fillBuffer(screenSave, randomBytes(64004, 16));
    // Each pass makes one step fail with an error number of its own kind. SyncFolder is held to
    // the same rule as the others: when the write reports failure, the old bytes must be what the
    // name leads to, so the new painting may not be left in place.
    for (const auto& [step, reason] :
         {std::pair{FileStep::Create, EROFS}, std::pair{FileStep::Write, ENOSPC},
          std::pair{FileStep::Close, EIO}, std::pair{FileStep::SyncFolder, EIO}}) {
        // Made anew in each pass and handed to the writer in place of its default operations, so
        // no failure carries over to the next step.
        FailingFileOps ops(step, 1, reason);
        error.clear();
        EXPECT_FALSE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error, ops));
        EXPECT_EQ(error, std::string("Cannot write PICTURE.QD1: ") + std::strerror(reason) + ".");
        EXPECT_EQ(readAll(dir / "PICTURE.QD1"), old) << fileStepName(step);
        EXPECT_EQ(support::folderNames(dir), std::set<std::string>{"PICTURE.QD1"})
            << fileStepName(step);
    }
}

// A link planted where a careless writer would put its temporary file is never written through,
// and a painting that is itself a link stays one, with the file it leads to replaced and its
// permission bits kept.
TEST_F(BlockFileTest, LinksAreNeitherWrittenThroughNorBroken) {
    ImageBuffer screenSave("screenSave", 64004);
    const Bytes data = randomBytes(64004, 17);
    fillBuffer(screenSave, data);
    writeAll(dir / "victim", Bytes{1, 2, 3});
    // If the writer simply opened this name to write, the bytes would land in the victim file,
    // whose contents are checked after the write.
    fs::create_symlink(dir / "victim", dir / ".PICTURE.QD1.tmp");
    std::string error;
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    EXPECT_EQ(readAll(dir / "victim"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::is_symlink(dir / "PICTURE.QD1"));
    // The bytes read back live until the end of this statement, long enough for the comparison,
    // which starts after the seven header bytes.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), readAll(dir / "PICTURE.QD1").begin() + 7));

    fs::create_directory(dir / "work");
    // The old file is already as long as the new one will be, so it is the contents that have to
    // show the replacement.
    writeAll(dir / "work" / "REAL.QD1", Bytes(64011, 9));
    // Group write is a bit that a usual umask takes from a newly made file. Finding it afterwards
    // means the writer carried the old permissions over and did not settle for the defaults.
    fs::permissions(dir / "work" / "REAL.QD1", static_cast<fs::perms>(0660));
    fs::create_symlink("work/REAL.QD1", dir / "LINKED.QD1");
    ASSERT_TRUE(writeBlockFile(dir / "LINKED.QD1", screenSave, 64004, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "LINKED.QD1"));
    // Both files were written from the same buffer, so they must match byte for byte, header
    // included.
    EXPECT_EQ(readAll(dir / "work" / "REAL.QD1"), readAll(dir / "PICTURE.QD1"));
    EXPECT_EQ(fs::status(dir / "work" / "REAL.QD1").permissions(), static_cast<fs::perms>(0660));
    // The folder the link leads into is checked too, since a temporary file could have been left
    // there instead of beside the link.
    EXPECT_EQ(support::folderNames(dir / "work"), std::set<std::string>{"REAL.QD1"});
}

TEST_F(BlockFileTest, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    // The superuser may write anywhere, so the folder's permissions would not stop the write.
    if (::geteuid() == 0) GTEST_SKIP() << "running as the superuser";
    ImageBuffer screenSave("screenSave", 64004);
    std::string error;
    fillBuffer(screenSave, randomBytes(64004, 11));
    ASSERT_TRUE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error)) << error;
    const Bytes old = readAll(dir / "PICTURE.QD1");
    fillBuffer(screenSave, randomBytes(64004, 12));
    // Creating or renaming an entry needs write permission on the folder, while the painting
    // itself stays writable. A writer that overwrote the old file in place would therefore succeed
    // here and fail the test. Read permission is left alone, so the checks below can still list
    // the folder.
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    error.clear();
    EXPECT_FALSE(writeBlockFile(dir / "PICTURE.QD1", screenSave, 64004, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(dir / "PICTURE.QD1"), old);
    EXPECT_EQ(support::folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

}  // namespace
}  // namespace qd
