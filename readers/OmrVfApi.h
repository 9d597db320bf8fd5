/*
 * The reader vendor's reading interface, libOMRVFAPI.so, as the second reading
 * window calls it (reader type 6). Plain C functions; texts are NUL-terminated.
 *
 *   OMR_Initialize(port, baud)   port "COM1".."COM4"; > 0 when the reader is ready
 *   OMR_ClrFmtBuf()              forgets the format files loaded so far
 *   OMR_LoadFmtFile(path)        < 0 when the file is missing or no valid format
 *   OMR_SetLocValue(grey)        grey level of the marks, 1..9
 *   OMR_SetShiftValue(skew)      skew tolerance, 1..9
 *   OMR_StartReadPaper(0)        starts reading one sheet
 *   OMR_GetReadResult()          0 still reading, 1 a sheet was read, else a failure
 *   OMR_GetResultString(buffer)  the sheet line, into OMR_RESULT_BUFFER bytes
 *   OMR_GetLastError()           the code of the last failure
 *   OMR_GetErrorString(code, buffer)  its text, into OMR_ERROR_BUFFER bytes
 *   OMR_Exit()                   closes the reader
 *
 * Texts written into a caller's buffer always end with a NUL within the buffer;
 * the caller cuts them at the first NUL. Texts are UTF-8.
 *
 * The library shipped with the suite (readers/omrvf) plays a reader from a file
 * of sheets in the simulated reader's format, named per port by the environment
 * variable OMR_VENDOR_COM1 .. OMR_VENDOR_COM4 or by "readers.ini" beside the
 * library, section [Vendor], keys COM1 .. COM4. A vendor's own Linux build with
 * the same eleven entry points may replace the file.
 */
#ifndef READERS_OMRVFAPI_H
#define READERS_OMRVFAPI_H

#ifdef __cplusplus
extern "C" {
#endif

#define OMR_VF_EXPORT __attribute__((visibility("default")))

#define OMR_RESULT_BUFFER 4096
#define OMR_ERROR_BUFFER 1024

OMR_VF_EXPORT int OMR_Initialize(const char *port, int baudRate);
OMR_VF_EXPORT int OMR_ClrFmtBuf(void);
OMR_VF_EXPORT int OMR_LoadFmtFile(const char *path);
OMR_VF_EXPORT int OMR_SetLocValue(int grey);
OMR_VF_EXPORT int OMR_SetShiftValue(int skew);
OMR_VF_EXPORT int OMR_StartReadPaper(int mode);
OMR_VF_EXPORT int OMR_GetReadResult(void);
OMR_VF_EXPORT int OMR_GetResultString(char *buffer);
OMR_VF_EXPORT int OMR_GetLastError(void);
OMR_VF_EXPORT int OMR_GetErrorString(int code, char *buffer);
OMR_VF_EXPORT int OMR_Exit(void);

typedef int (*OmrVfInitializeFunction)(const char *, int);
typedef int (*OmrVfVoidFunction)(void);
typedef int (*OmrVfPathFunction)(const char *);
typedef int (*OmrVfIntFunction)(int);
typedef int (*OmrVfBufferFunction)(char *);
typedef int (*OmrVfErrorStringFunction)(int, char *);

#ifdef __cplusplus
}
#endif

#endif
