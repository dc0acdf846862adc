/*
 * Checks the texts that register a file type with Windows: the program folder is derived from the
 * library's path, and the class name, program path, open command and icon are built from it and
 * the request. One accepted request serves as the base; the refusal tests change it in one respect
 * at a time, so a wrong result points to that change.
 */
#include "baselib/orvane/file_type_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FolderCase {
    const char* libraryPath;
    const char* subfolder;
    // Expected result, with its trailing separator kept so that a file name can be appended
    // directly.
    const char* folder;
};

TEST(ProgramFolderOf, SubfolderNameLeadsToTheFolderAbove)
{
    // The last folder is dropped only when its whole name equals the subfolder, ignoring case:
    // "LIB" matches "lib", while "mylib" and "li" do not. Both slash kinds separate, and a null or
    // empty subfolder drops nothing.
    const FolderCase cases[] = {
        {"C:\\Kalvos\\lib\\orvane.dll", "lib", "C:\\Kalvos\\"},
        {"C:\\Kalvos\\LIB\\orvane.dll", "lib", "C:\\Kalvos\\"},
        {"C:\\Kalvos\\lib\\orvane.dll", "bin", "C:\\Kalvos\\lib\\"},
        {"C:\\Kalvos\\lib\\orvane.dll", "", "C:\\Kalvos\\lib\\"},
        {"C:\\Kalvos\\lib\\orvane.dll", nullptr, "C:\\Kalvos\\lib\\"},
        {"C:\\Kalvos\\mylib\\orvane.dll", "lib", "C:\\Kalvos\\mylib\\"},
        {"C:\\Kalvos\\li\\orvane.dll", "lib", "C:\\Kalvos\\li\\"},
        {"C:/Kalvos/lib/orvane.dll", "lib", "C:/Kalvos/"},
        {"C:\\lib\\orvane.dll", "lib", "C:\\"},
        {"lib\\orvane.dll", "lib", "lib\\"},  // no folder above to go to
        {"C:orvane.dll", "lib", "C:"},
        {"orvane.dll", "lib", ""},
        {"", "lib", ""},
        {nullptr, "lib", ""},
    };
    for (const FolderCase& c : cases) {
        // Streaming a null const char* is undefined, so null values get a printable substitute.
        EXPECT_EQ(ProgramFolderOf(c.libraryPath, c.subfolder), c.folder)
            << (c.libraryPath ? c.libraryPath : "(null)") << " / " << (c.subfolder ? c.subfolder : "(null)");
    }
}

// The request holds plain pointers; the literals here live for the whole program, so the returned
// copy stays valid.
FileTypeRequest SetupRequest()
{
    return {"C:\\Program Files\\Kalvos\\lib\\orvane.dll",
            "Kalvos",
            "lib",
            "Kalvos.exe",
            0,
            ".kvs",
            "Orvane Kalvos Script",
            "Kalvos Script"};
}

TEST(MakeFileTypeKeys, TheSetupProgramsRequest)
{
    FileTypeKeys keys;
    ASSERT_TRUE(MakeFileTypeKeys(SetupRequest(), &keys));
    // The application name followed by the extension, whose dot joins the two.
    EXPECT_EQ(keys.className, "Kalvos.kvs");
    EXPECT_EQ(keys.programPath, "C:\\Program Files\\Kalvos\\Kalvos.exe");
    // Both parts are quoted because the program folder, and possibly the opened file's path,
    // contains blanks.
    EXPECT_EQ(keys.openCommand, "\"C:\\Program Files\\Kalvos\\Kalvos.exe\" \"%1\"");
    EXPECT_EQ(keys.defaultIcon, "C:\\Program Files\\Kalvos\\Kalvos.exe,0");

    FileTypeRequest byNumber = SetupRequest();
    // A negative index must reach the icon text with its sign.
    byNumber.iconIndex = -5900;
    ASSERT_TRUE(MakeFileTypeKeys(byNumber, &keys));
    EXPECT_EQ(keys.defaultIcon, "C:\\Program Files\\Kalvos\\Kalvos.exe,-5900");
}

// The longest program path that fits: a folder of 232 characters and a
// program file of 27 gives 259, while the library's own path is shorter.
const char kLongProgram[] = "Kalvos-with-a-long-name.exe";

// folderLength counts the whole folder, including "C:\" and the closing separator, hence the 4
// subtracted; it must be at least 4 or the unsigned subtraction wraps. The library part adds 14
// characters, so 246 gives a library path of 260.
std::string LibraryPathWithProgramFolderOf(std::size_t folderLength)
{
    std::string folder = "C:\\" + std::string(folderLength - 4, 'f') + "\\";
    return folder + "lib\\orvane.dll";
}

TEST(MakeFileTypeKeys, RefusesWhatDoesNotFitOrIsNoName)
{
    const std::string text259(259, 't');
    const std::string text260(260, 't');
    // With the four characters of ".kvs" this makes 255, the longest class name accepted.
    const std::string className255 = std::string(251, 'a');  // + ".kvs"
    const std::string className256 = std::string(252, 'a');
    const std::string fits = LibraryPathWithProgramFolderOf(232);
    const std::string tooLong = LibraryPathWithProgramFolderOf(233);

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(FileTypeRequest&, const std::string&);
        // Owns the text: the change stores only its c_str() in the request, so the string must
        // outlive the call under test.
        std::string value;
        bool accepted;
    };
    auto library = [](FileTypeRequest& r, const std::string& v) { r.libraryPath = v.c_str(); };
    // Changes the program file too, so that 233 + 27 gives a program path of 260 while the library
    // path has only 247 characters. The refusal then comes from the program path alone.
    auto libraryOfLongProgram = [](FileTypeRequest& r, const std::string& v) {
        r.libraryPath = v.c_str();
        r.programFile = kLongProgram;
    };
    auto application = [](FileTypeRequest& r, const std::string& v) { r.applicationName = v.c_str(); };
    auto program = [](FileTypeRequest& r, const std::string& v) { r.programFile = v.c_str(); };
    auto extension = [](FileTypeRequest& r, const std::string& v) { r.extension = v.c_str(); };
    auto longText = [](FileTypeRequest& r, const std::string& v) { r.longDescription = v.c_str(); };
    auto shortText = [](FileTypeRequest& r, const std::string& v) { r.shortDescription = v.c_str(); };
    auto subfolder = [](FileTypeRequest& r, const std::string& v) { r.subfolder = v.c_str(); };
    // For the library path of 260, the program path would be 246 + 10 = 256 and fit, so that case
    // tests the library path's own limit. An empty description is accepted, while an empty
    // application, program or extension is not.
    const Case cases[] = {
        {"program path of 259", libraryOfLongProgram, fits, true},
        {"program path of 260", libraryOfLongProgram, tooLong, false},
        {"library path of 260", library, LibraryPathWithProgramFolderOf(246), false},
        {"library path without folder", library, "orvane.dll", false},
        {"class name of 255", application, className255, true},
        {"class name of 256", application, className256, false},
        {"empty application", application, "", false},
        {"application with separator", application, "Kal\\vos", false},
        {"application with quote", application, "Kal\"vos", false},
        {"program with quote", program, "Kal\"vos.exe", false},
        {"empty program", program, "", false},
        {"program of 260", program, text260, false},
        {"extension without dot", extension, "kvs", false},
        {"extension of a dot only", extension, ".", false},
        {"extension with blank", extension, ".k s", false},
        {"extension with two dots", extension, ".k.s", false},
        {"extension with separator", extension, ".k\\s", false},
        {"empty extension", extension, "", false},
        {"long description of 259", longText, text259, true},
        {"long description of 260", longText, text260, false},
        {"empty long description", longText, "", true},
        {"short description of 260", shortText, text260, false},
        {"subfolder of 260", subfolder, text260, false},
    };
    for (const Case& c : cases) {
        // A fresh request each round, so no change carries over to the next case.
        FileTypeRequest request = SetupRequest();
        c.change(request, c.value);
        FileTypeKeys keys;
        EXPECT_EQ(MakeFileTypeKeys(request, &keys), c.accepted) << c.name;
        if (c.accepted)
            EXPECT_LE(keys.programPath.size(), 259u) << c.name;
    }
}

TEST(MakeFileTypeKeys, RefusesMissingTexts)
{
    // Seven of the eight fields are text pointers; the icon index has no missing state.
    for (int field = 0; field < 7; ++field) {
        FileTypeRequest request = SetupRequest();
        // Addresses of this round's own members, so setting one to null affects this request only.
        const char** texts[] = {&request.libraryPath,     &request.applicationName, &request.subfolder,
                                &request.programFile,     &request.extension,       &request.longDescription,
                                &request.shortDescription};
        *texts[field] = nullptr;
        FileTypeKeys keys;
        EXPECT_FALSE(MakeFileTypeKeys(request, &keys)) << "field " << field;
    }
}

}  // namespace
