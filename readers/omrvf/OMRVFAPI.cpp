// libOMRVFAPI.so: the vendor reading interface over the simulated reader.
#include "readers/OmrVfApi.h"
#include "readers/omrvf/VendorReader.h"

namespace {

readers::omrvf::VendorReader &reader()
{
    static readers::omrvf::VendorReader instance;
    return instance;
}

} // namespace

extern "C" {

OMR_VF_EXPORT int OMR_Initialize(const char *port, int baudRate)
{
    return reader().initialize(port ? port : "", baudRate);
}

OMR_VF_EXPORT int OMR_ClrFmtBuf(void)
{
    reader().clearFormats();
    return 1;
}

OMR_VF_EXPORT int OMR_LoadFmtFile(const char *path)
{
    return reader().loadFormat(path ? path : "");
}

OMR_VF_EXPORT int OMR_SetLocValue(int grey)
{
    return grey >= 1 && grey <= 9 ? 1 : -1;
}

OMR_VF_EXPORT int OMR_SetShiftValue(int skew)
{
    return skew >= 1 && skew <= 9 ? 1 : -1;
}

OMR_VF_EXPORT int OMR_StartReadPaper(int)
{
    return reader().startReading();
}

OMR_VF_EXPORT int OMR_GetReadResult(void)
{
    return reader().readResult();
}

OMR_VF_EXPORT int OMR_GetResultString(char *buffer)
{
    return readers::omrvf::copyOut(reader().line(), buffer, OMR_RESULT_BUFFER);
}

OMR_VF_EXPORT int OMR_GetLastError(void)
{
    return reader().lastError();
}

OMR_VF_EXPORT int OMR_GetErrorString(int code, char *buffer)
{
    return readers::omrvf::copyOut(readers::omrvf::VendorReader::errorText(code), buffer, OMR_ERROR_BUFFER);
}

OMR_VF_EXPORT int OMR_Exit(void)
{
    reader().exit();
    return 1;
}

} // extern "C"
