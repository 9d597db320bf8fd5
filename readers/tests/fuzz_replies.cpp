// Feeds random, truncated and overlong reply bytes to the K7 command layer and
// the generic reader's link, and random commands of every form, with every
// caller buffer exactly as large as the driver promises to need. Built with
// AddressSanitizer, so any write past a buffer stops the run.
#include "readers/K7Command.h"
#include "readers/K7Driver.h"
#include "readers/K7UsbTransport.h"
#include "readers/Messages.h"
#include "readers/ScanComDriver.h"
#include "readers/sim/K7Reader.h"
#include "readers/sim/ScanComReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace readers;

namespace {

// The single generator behind every random choice; main seeds it, so a seed replays the same run
// as long as the calls come in the same order.
std::mt19937 rng;
int failures = 0;

// Returns a value in [0, n) by modulo, so n must be at least 1.
int roll(int n)
{
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// Counts every failure but prints only the first 20; the exit status uses the full count.
void check(bool ok, const char *what, const std::string &detail)
{
    if (!ok && ++failures <= 20)
        std::fprintf(stderr, "FAIL: %s (%s)\n", what, detail.c_str());
}

// The length runs from 0 to max inclusive. One character in eight is any byte from 1 to 255 and
// the rest come from the alphabet, so NUL never appears and strlen equals size, which exactCopy
// and the length checks rely on.
std::string randomText(std::size_t max)
{
    static const std::string alphabet = "0123456789 /RrSsBCDVLOK-\"\r\nA";
    std::string s(static_cast<std::size_t>(roll(static_cast<int>(max) + 1)), ' ');
    for (char &c : s)
        c = roll(8) == 0 ? static_cast<char>(1 + roll(255)) : alphabet[static_cast<std::size_t>(roll(static_cast<int>(alphabet.size())))];
    return s;
}

std::string randomCommand(const std::string &formatFile)
{
    // Cases 7 to 9 fall to default, so three draws in ten are free text. Case 1 asks for up to
    // 1099 columns, case 2 for any three-digit start including 000, and case 4 names the real
    // format file.
    switch (roll(10)) {
    case 0:
        return "R/";
    case 1:
        return "001" + std::string(static_cast<std::size_t>(roll(1100)), ' ') + "/";
    case 2: {
        char head[32];
        std::snprintf(head, sizeof head, "%03d", roll(1000));
        return head + std::string(static_cast<std::size_t>(roll(40)), ' ') + (roll(2) ? "/" : "");
    }
    case 3:
        return "r" + randomText(20);
    case 4:
        return (roll(2) ? "S " : "s ") + formatFile + (roll(2) ? "/" : "");
    case 5:
        return "BC" + randomText(6);
    case 6:
        return randomText(3);
    default:
        return randomText(roll(20) == 0 ? 1100 : 30);
    }
}

// Heap copy of a command, exactly as long as its text, so a write past it is caught.
std::unique_ptr<char[]> exactCopy(const std::string &s)
{
    // One byte for the terminator and none to spare, so rewriting the command longer than it was
    // overruns the heap block.
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

// Reply bytes as a broken or busy reader might send them.
class RandomK7Transport : public K7Transport {
public:
    int calls = 0;
    void send(const std::vector<std::uint8_t> &) override {}
    bool receive(std::uint8_t *frame, std::size_t size) override
    {
        // The reader falls silent in the end, so a run of "36" cannot go on forever.
        if (++calls > 40 || roll(6) == 0)
            return false;
        // Kind 0 is pure noise. Kinds 1 to 3 add the markers, kind 2 puts "36" into a five-byte
        // frame, and kind 3 leaves the check byte random.
        const int kind = roll(4);
        for (std::size_t i = 0; i < size; ++i)
            frame[i] = static_cast<std::uint8_t>(rng());
        if (kind >= 1 && size >= 3) {
            frame[0] = 0xCC;
            frame[size - 2] = 0xEE;
            if (kind == 2 && size == 5) {
                frame[1] = '3';
                frame[2] = '6';
            }
            if (kind != 3)
                frame[size - 1] = xorOf(frame, size - 1);
        }
        return true;
    }
};

class RandomBulkDevice : public BulkDevice {
public:
    int write(int, const std::uint8_t *, int size) override { return roll(10) ? size : -1; }
    int read(int, std::uint8_t *data, int size) override
    {
        // Out of twelve draws: one error, one empty read, one count beyond the buffer, one short
        // piece of 1 to size bytes, and eight full pieces.
        const int kind = roll(12);
        if (kind == 0)
            return -1;
        if (kind == 1)
            return 0;
        if (kind == 2)
            return size + 1 + roll(100); // claims more than asked for
        const int n = kind == 3 ? 1 + roll(size) : size;
        for (int i = 0; i < n; ++i)
            data[i] = static_cast<std::uint8_t>(rng());
        return n;
    }
};

class RandomScanComPort : public ScanComPort {
public:
    SerialPort::OpenResult open(int) override
    {
        const int r = roll(4);
        return r == 0 ? SerialPort::OpenResult::NotOpened
                      : r == 1 ? SerialPort::OpenResult::NotConfigured : SerialPort::OpenResult::Opened;
    }
    bool writeByte(std::uint8_t) override { return roll(20) != 0; }
    std::optional<std::uint8_t> readByte() override
    {
        static const std::uint8_t protocol[] = {0x55, 0xAA, 0xFF, 0xFD, 'O', 'K', '0', '/'};
        // One read in ten finds nothing, five come from the protocol table so replies look half
        // plausible, and four are any byte.
        const int r = roll(10);
        if (r == 0)
            return std::nullopt;
        if (r < 6)
            return protocol[roll(sizeof protocol)];
        return static_cast<std::uint8_t>(rng());
    }
};

void quiet(const char *, const char *, void *) {}

void fuzzK7(K7Driver &driver, K7Transport &transport, const std::string &formatFile, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        // Only the serial driver uses a RandomK7Transport; for the USB transport the cast gives
        // null and nothing is reset.
        if (auto *t = dynamic_cast<RandomK7Transport *>(&transport))
            t->calls = 0;
        const std::string command = randomCommand(formatFile);
        auto buffer = exactCopy(command);
        driver.run(buffer.get());
        // The driver may rewrite the caller's buffer in place, but never to a longer string than
        // the command.
        check(std::strlen(buffer.get()) <= command.size(), "command buffer grew", command.substr(0, 20));

        const std::size_t expected = driver.expectedLength();
        check(expected >= 3 && expected <= kReplyCapacity, "expected length out of range", std::to_string(expected));
        // Each frame wraps its text in three bytes, so the driver promises expected - 3
        // characters, while the buffer holds only what the reply has plus a NUL. For a silent
        // 600-column request, expected is 603 and the reply is "08", so the buffer is 3 bytes and
        // fetch must still return 600.
        const std::size_t promised = expected - 3;
        const std::size_t size = std::min(promised, driver.reply().size()) + 1;
        auto reply = std::make_unique<char[]>(size);
        const int n = driver.fetch(reply.get());
        check(n == static_cast<int>(promised), "fetch count", command.substr(0, 20));
        check(std::strlen(reply.get()) < size, "reply not terminated", command.substr(0, 20));
    }
}

void fuzzScanCom(int rounds, const std::string &formatFile)
{
    RandomScanComPort port;
    ScanComDriver driver(port, std::chrono::milliseconds(20));
    for (int i = 0; i < rounds; ++i) {
        const std::string command = randomCommand(formatFile);
        auto buffer = exactCopy(command);
        check(driver.gyqe(buffer.get()) == buffer.get(), "gyqe returns its buffer", command.substr(0, 20));
        // strnlen caps the length at the reply storage in case it lacks a terminator; fetch must
        // then write exactly that many characters and a NUL.
        const std::size_t length = strnlen(driver.reply().data(), driver.reply().size());
        auto reply = std::make_unique<char[]>(length + 1);
        driver.fetch(reply.get());
        check(std::strlen(reply.get()) == length, "fetch length", command.substr(0, 20));
    }
}

void fuzzParsers(int rounds)
{
    sim::ReaderBehaviour behaviour;
    // The script mixes data lines with the markers that the driver tests map to "03", "28" and
    // "07", so both simulated readers give each kind of answer.
    behaviour.loadSheets(sim::parseSheets("ABC\n!03\n!badcheck\nDEF\n!07\n"));
    sim::K7Reader k7(behaviour);
    sim::ScanComReader scanCom(behaviour);
    for (int i = 0; i < rounds; ++i) {
        const std::string text = randomText(200);
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
        k7.receive(bytes, text.size());
        scanCom.receive(bytes, text.size(), sim::ScanComReader::Clock::now());
        // Only the reply length is checked here; the other calls need only stay within their
        // buffers under AddressSanitizer.
        const K7Request r = k7Request(text);
        check(r.replyLength >= 3, "reply length", text.substr(0, 20));
        // One random byte appended serves as the check byte, so k7ReplyText sees frames of every
        // shape.
        const std::string frame = text + std::string(1, static_cast<char>(roll(256)));
        k7ReplyText(reinterpret_cast<const std::uint8_t *>(frame.data()), frame.size());
        formatLineCommand(text);
        formatFilePath(text);
        scanComRequest(text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The seed is the first argument in decimal, or a fixed default, and it is printed at the end
    // so that a failing run can be repeated.
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 20261213u;
    rng.seed(seed);
    setMessageHook(&quiet, nullptr);

    char formatFile[] = "/tmp/readers-fuzz-XXXXXX";
    const int fd = mkstemp(formatFile);
    if (fd < 0)
        return 1;
    close(fd);
    {
        std::ofstream out(formatFile, std::ios::binary);
        // Twenty lines, two in three opening with a quote, one in ten up to 1200 characters long,
        // each ended by CR LF or LF at random.
        for (int i = 0; i < 20; ++i)
            out << (roll(3) ? "\"" : "") << randomText(roll(10) == 0 ? 1200 : 40) << (roll(2) ? "\r\n" : "\n");
    }

    RandomK7Transport serial;
    K7Driver serialDriver(K7Driver::Variant::Serial, serial);
    fuzzK7(serialDriver, serial, formatFile, 4000);

    RandomBulkDevice device;
    // The real K7UsbTransport sits between the driver and the random device, so its piece-by-piece
    // reads meet broken bulk replies.
    K7UsbTransport usb;
    usb.setDevice(&device);
    K7Driver usbDriver(K7Driver::Variant::Usb, usb);
    fuzzK7(usbDriver, usb, formatFile, 4000);

    fuzzScanCom(600, formatFile);
    fuzzParsers(4000);

    std::remove(formatFile);
    std::printf("seed %u: %d failures\n", seed, failures);
    // The exit status is 1 if any check failed; a temp file that could not be made also ended the
    // run with 1.
    return failures == 0 ? 0 : 1;
}
