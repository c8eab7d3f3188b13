// A clock the tests set, linked in place of the platform's own.
//
// These definitions come before the platform's libraries on the test's link
// line, so the linker never takes the real object file, src/platform/<half>/Clock.cpp,
// out of them. That holds only while that file holds nothing but the
// replaced functions and this seam defines every one of them: a symbol a
// test still needs from the real file would pull it in and clash here.
#pragma once

void SetFakeToday(int year, int month, int day);
