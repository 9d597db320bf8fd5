/*
 * Interface of the optical mark reader drivers libScanComK7.so (K7 reader on a
 * serial port), libScanUsbK7.so (K7 reader on USB) and libScanCom.so (generic
 * serial reader).
 *
 * A reading window loads one library by file name and binds OmrS and OmrG by
 * name. Every exchange is a command text ("R/", "001" + 110 blanks + "/", "-/",
 * "S " + format file + "/") passed to OmrS, followed where wanted by OmrG, which
 * yields the reply text: "OK" or a two-digit status code, or the sheet line for
 * a data request. Codes made by the drivers themselves: "08" (no device, no
 * link or no answer in time), "28" (reply check byte wrong; K7 drivers), "01"
 * (format file not found; ScanCom), "06" (a command longer than
 * OMR_MAX_COMMAND characters, refused without reaching the reader).
 *
 * Buffers: the command buffer holds a NUL-terminated text of at most
 * OMR_MAX_COMMAND characters. The buffer given to OmrG (and its ScanCom
 * aliases) receives the reply and a NUL: 256 bytes hold every reply except that
 * of a data request for more than 255 columns, which needs the column count
 * plus one. The drivers never write more than that into a caller's buffer.
 * ScanCom's OmrS and omrSendDdeCommand also copy the reply back into the
 * command buffer, cut to the length of the command that was there.
 *
 * Start-up, in this order, right after the library is loaded:
 *   1. bind OmrS and OmrG (a library without them is no driver);
 *   2. OmrSetMessageHook(hook, context), if the host wants the driver's own
 *      messages ("握手错误!", "WriteFile error!", "打开串口1失败", ...); texts
 *      and captions are UTF-8; without a hook they are written to standard
 *      error as "caption: text";
 *   3. OmrInit(): the K7 drivers find the reader and make the "SD/" handshake
 *      and the "OL/" exchange; it returns 0 when the reader did not identify
 *      itself, and the host then unloads the library and treats the load as
 *      failed. ScanCom links with its first command and its OmrInit returns 1.
 *      A library without OmrInit (drivers from elsewhere) is ready as loaded.
 * The port or device is closed when the library is unloaded.
 *
 * Port settings: COM1 and COM2 are /dev/ttyS0 and /dev/ttyS1 unless the
 * environment variables OMR_COM1 / OMR_COM2 name other device paths, or the file
 * "readers.ini" beside the library does, in section [Ports], keys COM1 and COM2
 * (the environment wins). The USB driver finds its device by [Usb] VendorId and
 * ProductId (hexadecimal; environment OMR_USB_VENDOR, OMR_USB_PRODUCT), default
 * 04b4:8613, and claims [Usb] Interface with its alternate setting [Usb] AltSetting
 * (OMR_USB_INTERFACE, OMR_USB_ALTSETTING; default 0 and 0). Its pipe n is the
 * n-th endpoint of that alternate setting, in descriptor order.
 *
 * One caller at a time: the libraries keep one static state each.
 */
#ifndef READERS_OMRDRIVER_H
#define READERS_OMRDRIVER_H

#ifdef __cplusplus
extern "C" {
#endif

#define OMR_EXPORT __attribute__((visibility("default")))

/* Longest command text a driver accepts, without its NUL. */
#define OMR_MAX_COMMAND 1024

/* Receives one message of the driver: text and caption, UTF-8. */
typedef void (*OmrMessageHook)(const char *text, const char *caption, void *context);

/* All three libraries. */
OMR_EXPORT int OmrS(char *command);
OMR_EXPORT int OmrG(char *buffer);
OMR_EXPORT int OmrInit(void);
OMR_EXPORT void OmrSetMessageHook(OmrMessageHook hook, void *context);

/* libScanCom.so only: the older entry names and the whole exchange. */
OMR_EXPORT int omrSendDdeCommand(char *command);
OMR_EXPORT int omrGetDdeData(char *buffer);
OMR_EXPORT char *PBOmrG(char *buffer);
OMR_EXPORT char *gyqe(char *buffer);

/*
 * libScanUsbK7.so only, for tests and demonstrations: a bulk device that
 * replaces the USB device. write sends a whole frame to a pipe and returns the
 * bytes written or -1; read fetches at most length bytes from a pipe into data
 * and returns how many or -1. Call before OmrInit; NULL goes back to USB.
 */
typedef struct OmrUsbDevice {
    void *context;
    int (*write)(void *context, int pipe, const unsigned char *data, int length);
    int (*read)(void *context, int pipe, unsigned char *data, int length);
} OmrUsbDevice;
OMR_EXPORT void OmrUsbUseDevice(const OmrUsbDevice *device);

/* Host-side types of the two bound entry points. */
typedef int (*OmrSendFunction)(char *command);
typedef int (*OmrReplyFunction)(char *buffer);
typedef int (*OmrInitFunction)(void);
typedef void (*OmrSetMessageHookFunction)(OmrMessageHook hook, void *context);

#ifdef __cplusplus
}
#endif

#endif
