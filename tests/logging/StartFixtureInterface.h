// What a target's start fixture gives the start cases both targets share
// (StartCasesTest.cpp): each target's fixture is checked against it where it
// is named for the shared cases (posix/StartHere.h, win32/StartHere.h).
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Launch.h"

namespace loggingtest {

template <class F>
concept StartFixture = requires(F& fixture, const F& done, const std::filesystem::path& path,
                                const e2e::LaunchResult& result, std::size_t length) {
    // Starting the built program (or a copy of it) as the user would.
    { done.Request() } -> std::same_as<e2e::LaunchRequest>;
    { done.Start() } -> std::same_as<e2e::LaunchResult>;
    { done.Start(path) } -> std::same_as<e2e::LaunchResult>;
    { done.ExpectRunReached(result) };
    { F::ProgramFileName() } -> std::same_as<std::string>;
    { F::InstallCopy(path) } -> std::same_as<std::filesystem::path>;
    // Whether the system starts a program from a path of 260 bytes or more.
    { F::kStartsFromLongPaths } -> std::convertible_to<bool>;
    // What Run returns in those starts (given as --exit=N), and the line end
    // the library writes: the component the starts load logs its Run line
    // through the launcher's library.
    { F::kRunResult } -> std::convertible_to<unsigned>;
    { F::kLineEnd } -> std::convertible_to<std::string>;

    // Folders and files, at any length the target's paths take.
    { done.TestFolder() } -> std::convertible_to<std::filesystem::path>;
    { done.FolderOfLength(length) } -> std::same_as<std::filesystem::path>;
    { F::MakeFolders(path) };
    { F::ReadAnyLength(path) } -> std::same_as<std::string>;
    { F::Below(path) } -> std::same_as<std::vector<std::filesystem::path>>;

    // The Documents folder and the log folder below it.
    { fixture.MoveDocuments(path) };
    { done.logFolder } -> std::convertible_to<std::filesystem::path>;
    { done.DefaultLogFolderUnused() } -> std::same_as<bool>;

    // The log-folder words (LogFolderWords.h).
    { done.Override() } -> std::same_as<std::filesystem::path>;
    { done.Properties() } -> std::same_as<std::filesystem::path>;
    { done.SharedLog() } -> std::same_as<std::filesystem::path>;
    { done.WriteOverride(path) };
    { done.ExpectNothingGenerated() };
    { done.ExpectSharedLog() };
    { done.ExpectOwnLog() };
    { done.ExpectComponentLogIn(path) };
};

// What the hostile-files table needs beyond that: the objects it puts in the
// start's way, made the target's way, and how long a start that waits on
// nothing may take there.
template <class F>
concept HostileStartFixture = StartFixture<F> && requires(F& fixture, const F& done,
                                                          const std::filesystem::path& path) {
    { fixture.LinkToDevZero(path) };
    { fixture.MakeFifo(path) };
    { F::ExpectDeviceLinkKept(path) };
    { F::ExpectFifoKept(path) };
    { fixture.PrivateFile() } -> std::same_as<std::filesystem::path>;
    { fixture.Keep(path) };
    { fixture.MustNotAppear(path) };
    { fixture.RememberKept() };
    { done.ExpectKeptAndAbsent() };
    // The home or scratch folder handed to the account the launcher runs as.
    { done.HandOver() };
    { F::kStartWithoutWaiting } -> std::convertible_to<std::chrono::milliseconds>;
};

} // namespace loggingtest
