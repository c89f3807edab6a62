#include "dorvel/posix/VirtualBridgeDir.h"
#include "tests/dorvel/posix/EnvironmentGuard.h"
#include "tests/dorvel/posix/PlantedSocket.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCase {
    const char* name;
    std::optional<std::string> virtualDir;
    std::optional<std::string> runtimeDir;
    std::string expected; // "UID" stands for the user's number
};

const DirCase kDirCases[] = {
    {"SettingWins", "/x/bridges", "/run/user/1000", "/x/bridges"},
    {"RuntimeFolder", {}, "/run/user/1000", "/run/user/1000/dorvel"},
    {"EmptySettingIsNoSetting", "", "/run/user/1000", "/run/user/1000/dorvel"},
    {"TmpWithoutEither", {}, {}, "/tmp/dorvel-UID"},
    {"EmptyRuntimeFolderIsNone", {}, "", "/tmp/dorvel-UID"},
};

class BridgeDirChoiceTest : public testing::TestWithParam<DirCase> {};

TEST_P(BridgeDirChoiceTest, FollowsTheEnvironment) {
    const DirCase& c = GetParam();
    const CEnvironmentGuard virtualDir("DORVEL_VIRTUAL_DIR", c.virtualDir);
    const CEnvironmentGuard runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
    std::string strExpected = c.expected;
    if (const std::size_t nUid = strExpected.find("UID"); nUid != std::string::npos) {
        strExpected.replace(nUid, 3, std::to_string(::geteuid()));
    }
    EXPECT_EQ(VirtualBridgeDir(), strExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeDirChoiceTest, testing::ValuesIn(kDirCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct NameCase {
    const char* name;
    std::string bridgeName;
    bool bValid;
};

const NameCase kNameCases[] = {
    {"Plain", "bench-1", true},
    {"DotsAndUnderscores", "lab_2.left", true},
    {"SixtyFour", std::string(64, 'a'), true},
    {"SixtyFive", std::string(65, 'a'), false},
    {"Empty", "", false},
    {"Hidden", ".bridge", false},
    {"Slash", "a/b", false},
    {"Space", "a b", false},
    {"Parent", "..", false},
};

class BridgeNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(BridgeNameTest, IsAFileNameOfItsOwn) {
    EXPECT_EQ(IsValidBridgeName(GetParam().bridgeName), GetParam().bValid);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A folder of the bridges, made as each case says; the check must refuse all but one.
struct TrustCase {
    const char* name;
    void (*make)(const std::string& strPath, const std::string& strScratch);
    bool bTrusted;
    bool bNeedsRoot; // giving a file away needs root
};

void MakePrivate(const std::string& strPath, const std::string&) {
    ::mkdir(strPath.c_str(), 0700);
}
void MakeReadableByAll(const std::string& strPath, const std::string&) {
    ::mkdir(strPath.c_str(), 0755);
    ::chmod(strPath.c_str(), 0755);
}
void MakeGroupWritable(const std::string& strPath, const std::string&) {
    ::mkdir(strPath.c_str(), 0700);
    ::chmod(strPath.c_str(), 0770);
}
void MakeWorldWritable(const std::string& strPath, const std::string&) {
    ::mkdir(strPath.c_str(), 0700);
    ::chmod(strPath.c_str(), 01777);
}
void MakeLinkToPrivate(const std::string& strPath, const std::string& strScratch) {
    ::mkdir(strScratch.c_str(), 0700);
    ::symlink(strScratch.c_str(), strPath.c_str());
}
void MakeFile(const std::string& strPath, const std::string&) {
    std::ofstream(strPath) << "";
}
void MakeOwnedByOther(const std::string& strPath, const std::string&) {
    ::mkdir(strPath.c_str(), 0700);
    [[maybe_unused]] const int nResult = ::chown(strPath.c_str(), 65534, 65534);
}

const TrustCase kTrustCases[] = {
    {"Private", MakePrivate, true, false},
    {"ReadableByAll", MakeReadableByAll, true, false},
    {"GroupWritable", MakeGroupWritable, false, false},
    {"WorldWritable", MakeWorldWritable, false, false},
    {"LinkToPrivateFolder", MakeLinkToPrivate, false, false},
    {"PlainFile", MakeFile, false, false},
    {"OwnedByAnotherUser", MakeOwnedByOther, false, true},
};

class BridgeDirTrustTest : public testing::TestWithParam<TrustCase> {};

TEST_P(BridgeDirTrustTest, OnlyAPrivateFolderIsUsed) {
    const TrustCase& c = GetParam();
    if (c.bNeedsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    const CTempDir root;
    const std::string strDir = root.Path() + "/bridges";
    c.make(strDir, root.Path() + "/elsewhere");
    // A bridge listening in the folder is only found when the folder is trusted.
    const CUniqueFd fdListener = BindSocketAt(BridgeSocketPath(strDir, "b"), true);
    EXPECT_EQ(IsTrustedBridgeDir(strDir), c.bTrusted);
    EXPECT_EQ(ListBridgeSockets(strDir).size(), c.bTrusted && fdListener.IsValid() ? 1u : 0u);
    std::string strError;
    EXPECT_EQ(PrepareBridgeDir(strDir, strError), c.bTrusted);
    EXPECT_EQ(strError.empty(), c.bTrusted);
    if (!c.bTrusted) {
        EXPECT_NE(strError.find(strDir), std::string::npos) << strError;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeDirTrustTest, testing::ValuesIn(kTrustCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BridgeDirTest, PrepareCreatesAPrivateFolder) {
    const CTempDir root;
    const std::string strDir = root.Path() + "/bridges";
    std::string strError;
    ASSERT_TRUE(PrepareBridgeDir(strDir, strError)) << strError;
    struct stat st {};
    ASSERT_EQ(::lstat(strDir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(BridgeDirTest, PrepareNamesThePathAndTheReason) {
    const CTempDir root;
    const std::string strDir = root.Path() + "/missing/bridges";
    std::string strError;
    EXPECT_FALSE(PrepareBridgeDir(strDir, strError));
    EXPECT_EQ(strError, "cannot create the folder " + strDir + ": No such file or directory");
}

TEST(BridgeDirTest, ListsOnlyThisUsersSocketsByName) {
    const CTempDir root;
    const std::string strDir = root.Path();
    ::chmod(strDir.c_str(), 0700);
    std::vector<CUniqueFd> vSockets;
    for (const char* pszName : {"c", "a", "b"}) {
        vSockets.push_back(BindSocketAt(BridgeSocketPath(strDir, pszName), true));
    }
    vSockets.push_back(BindSocketAt(strDir + "/nosuffix", true));
    vSockets.push_back(BindSocketAt(strDir + "/.hidden.sock", true));
    std::ofstream(strDir + "/file.sock") << "";
    ::symlink(BridgeSocketPath(strDir, "a").c_str(), (strDir + "/link.sock").c_str());
    if (::geteuid() == 0) {
        vSockets.push_back(BindSocketAt(BridgeSocketPath(strDir, "foreign"), true));
        ASSERT_EQ(::lchown(BridgeSocketPath(strDir, "foreign").c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(ListBridgeSockets(strDir), (std::vector<std::string>{BridgeSocketPath(strDir, "a"),
                                                                   BridgeSocketPath(strDir, "b"),
                                                                   BridgeSocketPath(strDir, "c")}));
}

} // namespace
