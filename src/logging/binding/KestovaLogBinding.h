/* The logging library behind a C interface: what the launcher asks of it
 * once the configuration is decided. Plain C types only, so that the binding
 * can be a module of its own (KestovaLog.dll, carrying the library and the
 * shared GCC runtime) beside an executable with a static runtime: no C++
 * type and no exception crosses it. Every text is UTF-8 with its length.
 * Calls use the C calling convention, so the one export's name is
 * undecorated on every target.
 *
 * The binding keeps no trace state: each call that traces is given the
 * caller's sink, and every line it traces goes through it. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The table's layout. A new entry goes at the end and raises the version;
 * a caller refuses a table of a lower version or a smaller size. */
enum { KESTOVA_LOG_BINDING_VERSION = 1 };

typedef struct KestovaLogText {
    const char* data; /* UTF-8; need not be zero-terminated */
    size_t size;
} KestovaLogText;

typedef struct KestovaLogSetting {
    KestovaLogText key;
    KestovaLogText value;
} KestovaLogSetting;

/* One trace line, without its line end. */
typedef void (*KestovaLogTraceSink)(void* context, KestovaLogText line);

/* Where a call's trace lines go; a null sink when the caller's trace is
 * off (the binding then spends nothing on it). */
typedef struct KestovaLogTrace {
    KestovaLogTraceSink sink;
    void* context;
} KestovaLogTrace;

typedef struct KestovaLogBinding {
    uint32_t version; /* KESTOVA_LOG_BINDING_VERSION of the build that made it */
    uint32_t size;    /* sizeof(KestovaLogBinding) of that build */

    /* The library and its version ("Apache log4cxx 1.0.0"); empty when the
     * build has no library. */
    KestovaLogText (*LibraryVersion)(void);

    /* The library gets no settings, and stops looking for a configuration
     * of its own. Where the library alone could not have read the file at
     * path either (libraryCouldNotRead non-zero), its own words for that
     * are given, as it gives them. */
    void (*ApplyNothing)(KestovaLogText path, int libraryCouldNotRead, const KestovaLogTrace* trace);

    /* A configuration someone else wrote, given as the bytes of the file at
     * path, which the library reads as it reads that file (ISO-8859-1, its
     * escapes and substitutions); a value whose substitution would not end
     * or would outgrow its bound goes with its references as text. what
     * names it for the trace ("the override PATH"). */
    void (*ApplyForeign)(KestovaLogText bytes, KestovaLogText path, KestovaLogText what,
                         const KestovaLogTrace* trace);

    /* The launcher's own settings, key and value as the library must get
     * them (already literal), standing for the properties file at path;
     * what names them for the trace. */
    void (*ApplyOwn)(const KestovaLogSetting* settings, size_t count, KestovaLogText path, KestovaLogText what,
                     const KestovaLogTrace* trace);

    /* Non-zero once the library took a configuration with settings. */
    int (*IsConfigured)(void);

    /* One Error record of the text through the root logger; nothing when
     * the library is not configured. A record that cannot be written is
     * lost. */
    void (*LogError)(KestovaLogText text);
} KestovaLogBinding;

/* The one export: this build's table, for the life of the process. */
const KestovaLogBinding* KestovaLogGetBinding(void);

#ifdef __cplusplus
}
#endif
