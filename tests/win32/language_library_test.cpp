// The language library: the choice by locale, unpacking the language set, and the libraries this
// tree builds, loaded as the installer loads them.

#include "shell/language_library.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"
#include "log/messages.h"
#include "log/status_catalogue.h"
#include "package/container.h"
#include "script_in_folder.h"
#include "test_package.h"
#include "test_support.h"

namespace {

using shell::LanguageLibraryName;
using shell::LoadedLanguageLibrary;
using test_package::Bytes;
using test_package::Installer;
using test_support::ScratchFolder;

// Capacity handed to Message wherever the whole text is expected. The cuts below show that a
// capacity of n keeps at most n - 1 characters, so this one keeps up to 260.
constexpr std::size_t kCapacity = 261;

// The Chinese rows depend on the sublanguage, and the neutral 0x0004 goes with the traditional
// set. Every other row depends only on the low 10 bits. For example, 0x0807 keeps primary 0x07 and
// gives the German library, while 0x0207 keeps 0x207 and falls to the default. Russian and English
// have no library of their own and get the default.
TEST(LanguageLibraryNameTest, ChoosesByPrimaryLanguageAndChineseSublanguage) {
  const struct {
    unsigned language_id;
    const char* library;
  } cases[] = {
      {0x0404, "OPStbResCHT.dll"},  // Taiwan
      {0x0804, "OPStbResCHS.dll"},  // PRC
      {0x0C04, "OPStbResCHT.dll"},  // Hong Kong
      {0x1004, "OPStbResCHS.dll"},  // Singapore
      {0x1404, "OPStbResCHT.dll"},  // Macau
      {0x0004, "OPStbResCHT.dll"},  // neutral Chinese
      {0x0407, "OPStbResDEU.dll"}, {0x0807, "OPStbResDEU.dll"},
      {0x0C0A, "OPStbResESP.dll"}, {0x040C, "OPStbResFRA.dll"},
      {0x0410, "OPStbResITA.dll"}, {0x0411, "OPStbResJPN.dll"},
      {0x0412, "OPStbResKOR.dll"}, {0x0813, "OPStbResNLD.dll"},
      {0x0415, "OPStbResPLK.dll"}, {0x0416, "OPStbResPTB.dll"},
      {0x041D, "OPStbResSVE.dll"}, {0x0419, "OPStbRes.dll"},  // Russian
      {0x0409, "OPStbRes.dll"},                               // English
      {0x0207, "OPStbRes.dll"},  // primary 0x207, not German: the primary is 10 bits wide
      {0x0000, "OPStbRes.dll"},
  };
  // The id is streamed in hex, so a failing row reads like the table.
  for (const auto& row : cases)
    EXPECT_EQ(LanguageLibraryName(row.language_id), row.library) << std::hex << row.language_id;
}

// Fills the bytes with i * 13 + 5 cut to 8 bits, so i = 20 gives 265 and stores 9. The result is a
// signed body that holds no valid entry header.
Bytes Filler(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

// Runs PrepareLanguageLibrary on an installer in a scratch folder, with the process's temporary
// directory pointed at a folder of its own so that what is left there can be seen.
class PrepareLanguageLibraryTest : public ::testing::Test {
 protected:
  // GetEnvironmentVariableA returns 0 when TMP is unset and the needed size when the buffer is too
  // small. In both cases nothing is saved, and TearDown removes TMP instead of restoring it. The
  // trailing backslash makes temp_ the folder the process uses for temporary files.
  void SetUp() override {
    char saved[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("TMP", saved, sizeof saved);
    if (length > 0 && length < sizeof saved)
      saved_tmp_ = saved;
    ::SetEnvironmentVariableA("TMP", (temp_.path() + "\\").c_str());
  }
  // A null value deletes TMP, which leaves it as it was found when it was unset.
  void TearDown() override {
    ::SetEnvironmentVariableA("TMP", saved_tmp_ ? saved_tmp_->c_str() : nullptr);
  }

  // The trailer must be read first, because it fills descriptor_ with where the set lies in the
  // installer. PrepareLanguageLibrary then writes into folder_ and name_.
  Status Prepare(const Installer& installer) {
    EXPECT_TRUE(
        test_support::WriteFileBytes(installer_path_, test_package::InstallerBytes(installer)));
    EXPECT_EQ(package::ReadPackageTrailer(installer_path_, descriptor_), status::kOk);
    return shell::PrepareLanguageLibrary(installer_path_, descriptor_, folder_, name_);
  }

  // Lists what was left in the redirected temporary folder: the made folder and any copy of the
  // set.
  std::vector<std::string> TempNames() const { return test_package::FolderNames(temp_.path()); }

  // Target of TMP for the whole test.
  ScratchFolder temp_;
  // Holds the installer, so it stays out of TempNames.
  ScratchFolder home_;
  // Empty when TMP was unset or too long for MAX_PATH, so TearDown deletes the variable.
  std::optional<std::string> saved_tmp_;
  // Members are built in declaration order, so home_ must stay declared above this initializer.
  std::string installer_path_ = home_ / "setup.exe";
  package::PackageDescriptor descriptor_;
  std::string folder_;
  std::string name_;
};

// A good signature over two entries should give a folder holding exactly those two files, with
// their bytes restored. Only that folder should remain in the temporary folder.
TEST_F(PrepareLanguageLibraryTest, UnpacksTheSetIntoANewFolderAndDeletesTheCopy) {
  Installer installer;
  installer.language_set =
      test_package::SignedSet({test_package::FixtureEntry("OPStbRes.dll", "abc"),
                               test_package::FixtureEntry("OPStbResDEU.dll", "exact-4036")});
  ASSERT_EQ(Prepare(installer), status::kOk);

  // Asserted so that FileNameOf below never works on an empty path.
  ASSERT_FALSE(folder_.empty());
  // The folder is made beside the set's copy, which is gone.
  EXPECT_EQ(TempNames(), std::vector<std::string>{base::FileNameOf(folder_)});
  EXPECT_EQ(test_package::FolderNames(folder_),
            (std::vector<std::string>{"OPStbRes.dll", "OPStbResDEU.dll"}));
  EXPECT_EQ(test_support::ReadFileBytes(folder_ + "\\OPStbResDEU.dll"),
            test_package::Original("exact-4036"));
  // The chosen name comes from the thread's current locale, not from what the set carries.
  EXPECT_EQ(name_, LanguageLibraryName(LANGIDFROMLCID(::GetThreadLocale())));
}

// The rows fail at three stages. A wrong signature fails before any folder is made. A right
// signature over garbage fails at extraction after the folder exists. A deleted installer fails on
// opening.
TEST_F(PrepareLanguageLibraryTest, FailuresLeaveNoCopyAndStillChooseTheLibrary) {
  const Bytes garbage = Filler(200);
  const Bytes entry = test_package::EntryBytes(test_package::FixtureEntry("OPStbRes.dll", "abc"));
  const struct {
    const char* what;
    Bytes language_set;
    bool remove_installer;
    Status expected;
    bool folder_made;
  } cases[] = {
      {"bad signature", test_package::WithSignature(entry, 0x0100, 0x12345678), false,
       status::kSignatureFailed, false},
      {"no entry header",
       test_package::WithSignature(garbage, 0x0100, test_package::SignatureCrc(garbage)), false,
       status::kExtractFailed, true},
      {"installer gone", test_package::SignedSet({}), true, status::kInstallerOpenFailed, false},
  };
  // The name follows the thread's locale whatever happened.
  const LCID saved_locale = ::GetThreadLocale();
  ::SetThreadLocale(MAKELCID(0x0407, SORT_DEFAULT));
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    Installer installer;
    installer.language_set = row.language_set;
    // The trailer is read while the installer still exists, so the "installer gone" row fails
    // inside PrepareLanguageLibrary and not here.
    test_support::WriteFileBytes(installer_path_, test_package::InstallerBytes(installer));
    ASSERT_EQ(package::ReadPackageTrailer(installer_path_, descriptor_), status::kOk);
    if (row.remove_installer) {
      ASSERT_TRUE(::DeleteFileA(installer_path_.c_str()));
    }
    // Both outputs are cleared so that each row sees only what this call wrote.
    folder_.clear();
    name_.clear();

    EXPECT_EQ(shell::PrepareLanguageLibrary(installer_path_, descriptor_, folder_, name_),
              row.expected);
    EXPECT_EQ(name_, "OPStbResDEU.dll");
    // A folder path is reported even on failure when it was made, which is what the extraction row
    // shows.
    EXPECT_EQ(!folder_.empty(), row.folder_made);
    // The count is 1 when the folder was made and 0 otherwise, so no row leaves the set's copy
    // behind.
    EXPECT_EQ(TempNames().size(), row.folder_made ? 1u : 0u);
    // Removed so that the next row's count starts from an empty folder.
    if (!folder_.empty())
      test_support::RemoveTree(folder_);
  }
  ::SetThreadLocale(saved_locale);
}

// The folder of the libraries this tree builds.
std::string BuiltFolder() {
  // OMNI_LANG_DIR is defined by the build and resolved through SystemPath.
  return test_support::SystemPath(OMNI_LANG_DIR);
}

// Every id the installer fetches: the named messages and the status catalogue's.
std::vector<MessageId> MessageIdsInUse() {
  // Repeats between these ids and the catalogue's are harmless; an id is only checked twice.
  std::vector<MessageId> ids = {
      message::kTitle,
      message::kDeleting,
      message::kVerifyingSettings,
      message::kInstallingModule,
      message::kExtractingFromStub,
      message::kRemovingTemporary,
      message::kDeleteFailed,
      message::kRegKeyOpenFailed,
      message::kLogFileName,
      message::kBoxCaption,
      message::kInvalidLogPath,
      message::kUpdateSucceeded,
      message::kUpdateFailed,
      message::kSearchingProducts,
      message::kBackingUp,
      message::kReplacingFile,
      message::kLoadingScript,
      message::kRestarting,
      message::kRestartFailed,
      message::kShutdownNotice,
      message::kRestartPrompt,
      message::kSignatureFailed,
      message::kSelfValidation,
      message::kUncompressingFile,
      message::kClosingApplication,
      message::kStartingApplication,
      message::kStoppingService,
      message::kStartingService,
      message::kReplacedOnReboot,
      message::kRetrievingFile,
      message::kEnablingService,
      message::kDisablingService,
      message::kExtractingAll,
      message::kExtractionSucceeded,
      message::kServiceStopFailed,
      message::kServiceDisableFailed,
      message::kExtractionFailed,
      message::kLoadingGlobals,
      message::kNoRightsToUpdate,
      message::kViewLog,
      message::kRegValueDeleteFailed,
      message::kRegKeyDeleteFailed,
      message::kFolderDeleteFailed,
      message::kSectionsNestedTooDeep,
      message::kWaitCut,
      message::kPluginCallFaulted,
      message::kPluginCallOverran,
      message::kIniWriteFailed,
      message::kSystemRegistryKeyRefused,
      message::kRootKeyWriteRefused,
      message::kServiceNotStopped,
      message::kProgramNotFound,
      message::kRollingBack,
      message::kFinishingRollback,
      message::kRestored,
      message::kRemovedMade,
      message::kRestartTakenBack,
      message::kServiceStartedAgain,
      message::kUndoFailed,
      message::kCannotUndo,
      message::kLeftChanged,
      message::kRolledBack,
      message::kRolledBackInPart,
      message::kProgramStartedAgain,
      message::kPluginHandedBack,
      message::kPluginTakenBack,
      message::kLibraryUnregistered,
      message::kServiceSwitchedBack,
      message::kDeletionTakenBack,
  };
  // Adds the message of each status row, so a status text missing from a library fails too.
  for (const logging::StatusRow& row : logging::StatusCatalogue())
    ids.push_back(row.message);
  return ids;
}

// The parameter is the file name of a built library inside BuiltFolder.
class BuiltLanguageLibraryTest : public ::testing::TestWithParam<const char*> {};

// Loads the library as the installer does. Every message in use must be non-empty except 98, and
// the library must hold dialogs 102 to 104 and bitmap 101.
TEST_P(BuiltLanguageLibraryTest, CarriesEveryMessageTheWizardPagesAndTheBitmap) {
  const LoadedLanguageLibrary library(BuiltFolder(), GetParam());
  ASSERT_TRUE(library.IsLoaded()) << GetParam();
  // 98 (status 48) is empty on purpose: that status is neither logged nor shown.
  constexpr MessageId kSilentStatusMessage = 98;
  for (MessageId id : MessageIdsInUse()) {
    if (id == kSilentStatusMessage)
      EXPECT_EQ(library.Message(id, kCapacity), "");
    else
      EXPECT_NE(library.Message(id, kCapacity), "") << "message " << id;
  }
  const HMODULE module = library.Module();
  // 5 is the RT_DIALOG type, given as an integer resource id.
  for (int dialog : {102, 103, 104})
    EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(dialog), MAKEINTRESOURCEA(5)), nullptr)
        << "dialog " << dialog;  // 5 is RT_DIALOG
  EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(2)),
            nullptr);  // RT_BITMAP
}

// Runs the check for the default library and for the German one.
INSTANTIATE_TEST_SUITE_P(BothLanguages, BuiltLanguageLibraryTest,
                         ::testing::Values("OPStbRes.dll", "OPStbResDEU.dll"));

// Checks fixed English texts, then how Message cuts a text to its capacity.
TEST(LoadedLanguageLibraryTest, EnglishTextsAndTheCapacityCut) {
  const LoadedLanguageLibrary library(BuiltFolder(), "OPStbRes.dll");
  ASSERT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.Message(message::kLogFileName, kCapacity), "KPTInst.log");
  EXPECT_EQ(library.Message(message::kBoxCaption, kCapacity),
            "Sentrel Module Installer Notification");
  EXPECT_EQ(library.Message(108, kCapacity),
            "Invalid switch or value supplied in command line parameters.");
  EXPECT_EQ(library.Message(121, kCapacity), "This package can be used on Windows NT/2000 only.");

  const struct {
    std::size_t capacity;
    const char* text;
  } cuts[] = {{12, "KPTInst.log"}, {11, "KPTInst.lo"}, {4, "KPT"}, {1, ""}, {0, ""}};
  for (const auto& cut : cuts)
    EXPECT_EQ(library.Message(message::kLogFileName, cut.capacity), cut.text) << cut.capacity;
  // An id the library lacks gives an empty string rather than a failure.
  EXPECT_EQ(library.Message(9999, kCapacity), "");
}

// While the object lives, the module is found by its full path. Once the object is destroyed, it
// is no longer found.
TEST(LoadedLanguageLibraryTest, FreesTheLibraryWithTheObject) {
  const std::string path = BuiltFolder() + "\\OPStbResDEU.dll";
  {
    const LoadedLanguageLibrary library(BuiltFolder(), "OPStbResDEU.dll");
    ASSERT_TRUE(library.IsLoaded());
    // The handle found by path must be the very one the object holds.
    EXPECT_EQ(::GetModuleHandleA(path.c_str()), library.Module());
  }
  // Checked after the scope ends, so the destructor has already run.
  EXPECT_EQ(::GetModuleHandleA(path.c_str()), nullptr);
}

// A language folder holding some of the libraries: the chosen one is loaded when it is there, the
// default one otherwise. Without a folder nothing is loaded, though the libraries lie in the
// current folder, where a search by name would find them; a failure is reported under the
// default name with the system's words, which name the library that failed where they name a
// file ("Bad EXE format for %1." for a file that is no library).
TEST(LoadedLanguageLibraryTest, TakesTheChosenOrTheDefaultLibraryOfItsFolderOnly) {
  const struct {
    const char* what;
    std::vector<std::string> in_folder;
    const char* not_a_library;  // a text under a library's name in the folder; "" for none
    bool folder_given;
    const char* chosen;
    const char* update_succeeded;  // that message of the library loaded; "" when none is
    const char* file_name;         // of the library loaded or tried
    unsigned long load_error;
  } cases[] = {
      {"chosen",
       {"OPStbRes.dll", "OPStbResDEU.dll"},
       "",
       true,
       "OPStbResDEU.dll",
       "Die Aktualisierung war erfolgreich.",
       "OPStbResDEU.dll",
       0},
      {"not carried",
       {"OPStbRes.dll", "OPStbResDEU.dll"},
       "",
       true,
       "OPStbResFRA.dll",
       "Update process is successful.",
       "OPStbRes.dll",
       0},
      {"neither",
       {"OPStbResDEU.dll"},
       "",
       true,
       "OPStbResFRA.dll",
       "",
       "OPStbRes.dll",
       ERROR_MOD_NOT_FOUND},
      {"no folder",
       {"OPStbRes.dll", "OPStbResDEU.dll"},
       "",
       false,
       "OPStbRes.dll",
       "",
       "",
       ERROR_MOD_NOT_FOUND},
      {"not a library",
       {"OPStbRes.dll"},
       "OPStbResDEU.dll",
       true,
       "OPStbResDEU.dll",
       "",
       "OPStbResDEU.dll",
       ERROR_BAD_EXE_FORMAT},
  };
  // Each row gets a fresh folder holding copies of the built libraries it names.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const ScratchFolder folder;
    for (const std::string& name : row.in_folder) {
      ASSERT_TRUE(
          ::CopyFileA((BuiltFolder() + "\\" + name).c_str(), (folder / name).c_str(), TRUE));
    }
    // An 8-byte text file under a library's name, which LoadLibrary must reject with
    // ERROR_BAD_EXE_FORMAT.
    if (*row.not_a_library != '\0') {
      ASSERT_TRUE(test_support::WriteFileBytes(folder / row.not_a_library,
                                               Bytes{'n', 'o', ' ', 'l', 'i', 'b', '\r', '\n'}));
    }
    // Makes the scratch folder current for the row, so a load by bare name would find the copies.
    // The "no folder" row proves that none is tried.
    const test_support::CurrentFolder inside(folder.path());

    // An empty folder stands for "no folder given".
    const LoadedLanguageLibrary library(row.folder_given ? folder.path() : "", row.chosen);
    // A row expects a load exactly when it gives the text of the update-succeeded message.
    const bool loaded = *row.update_succeeded != '\0';
    EXPECT_EQ(library.IsLoaded(), loaded);
    EXPECT_EQ(library.Message(message::kUpdateSucceeded, kCapacity), row.update_succeeded);
    EXPECT_EQ(library.FileName(), row.file_name);
    EXPECT_EQ(library.LoadError(), row.load_error);
    if (!loaded) {
      // The text must start with the default name and two spaces, whichever file failed. The
      // system's words must follow directly, with no %1 left unfilled.
      const std::string text = shell::LibraryLoadFailureText(library.LoadError(), row.file_name);
      const std::string prefix = "OPStbRes.dll:  ";
      ASSERT_GT(text.size(), prefix.size());
      EXPECT_EQ(text.substr(0, prefix.size()), prefix);
      EXPECT_NE(text[prefix.size()], ' ');
      EXPECT_EQ(text.find("%1"), std::string::npos) << text;
    }
  }
  // Every insert of the file is filled in, with a name that holds one itself.
  const std::string named = shell::LibraryLoadFailureText(ERROR_BAD_EXE_FORMAT, "%1.dll");
  EXPECT_NE(named.find(" %1.dll"), std::string::npos) << named;
  EXPECT_EQ(named.find("%1", named.find("%1.dll") + 1), std::string::npos) << named;
}

}  // namespace
