// ATA IDENTIFY through SG_IO: what each kind of reply the device gives becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/linux/ata_pass_through.h"
#include "unit/support/temp_folder.h"

namespace bw::platform {
namespace {

// Feeds made-up SG_IO replies to AtaIdentify through a callback that takes the place of the ioctl,
// and checks which replies yield a sector. Each row sets the ioctl result, the status fields and
// the residual count, and states whether the answer is to be taken. The node is an empty ordinary
// file, enough to be opened. The callback also copies out the command, so that it can be compared
// byte by byte afterwards.
struct Reply {
    const char* what;
    int result;  // of the ioctl
    unsigned char status;
    unsigned short host_status, driver_status;
    int resid;
    bool zeros;  // the sector as it arrived: all zero, or an answer
    bool taken;
};

TEST(AtaPassThrough, EachReplyOfTheDevice) {
    const testing::TempFolder folder("bw-sg-io");
    const std::string node = (folder.Path() / "sda").string();
    std::ofstream(node) << "";
    for (const Reply& r : {
             Reply{"good", 0, 0, 0, 0, 0, false, true},
             Reply{"good, with sense data beside it", 0, 0, 0, 0x08, 0, false, true},
             Reply{"check condition", 0, 0x02, 0, 0x08, 0, false, false},
             Reply{"a transport error", 0, 0, 0x07, 0, 0, false, false},
             Reply{"a driver error", 0, 0, 0, 0x04, 0, false, false},
             Reply{"short by one byte", 0, 0, 0, 0, 1, false, false},
             Reply{"short by half", 0, 0, 0, 0, 256, false, false},
             Reply{"all zero", 0, 0, 0, 0, 0, true, false},
             Reply{"the request refused", -1, 0, 0, 0, 0, false, false},
         }) {
        std::vector<unsigned char> cdb;
        const auto answer = AtaIdentify(node, [&](int, sg_io_hdr_t& io) {
            cdb.assign(io.cmdp, io.cmdp + io.cmd_len);
            EXPECT_EQ(io.dxfer_len, 512u);
            auto* data = static_cast<unsigned char*>(io.dxferp);
            // The all-zero row leaves the buffer as it was handed over, so it relies on
            // AtaIdentify passing a zeroed sector.
            if (!r.zeros) std::memcpy(data + 54, "DORDM EOLS", 10);  // the model, pairs swapped
            io.status = r.status;
            io.host_status = r.host_status;
            io.driver_status = r.driver_status;
            io.resid = r.resid;
            return r.result;
        });
        EXPECT_EQ(answer.has_value(), r.taken) << r.what;
        if (answer) {
            // The bytes come back in the order the device sent them: AtaIdentify leaves the pairs
            // swapped.
            EXPECT_EQ(std::string(answer->begin() + 54, answer->begin() + 64), "DORDM EOLS") << r.what;
        }
        // ATA PASS-THROUGH (16), PIO data-in, one sector of IDENTIFY DEVICE.
        ASSERT_EQ(cdb.size(), 16u) << r.what;
        EXPECT_EQ(cdb[0], 0x85);
        EXPECT_EQ(cdb[1], 4 << 1);
        EXPECT_EQ(cdb[6], 1);
        EXPECT_EQ(cdb[14], 0xEC);
    }
    bool asked = false;
    EXPECT_FALSE(AtaIdentify((folder.Path() / "absent").string(), [&](int, sg_io_hdr_t&) { return asked = true, 0; }));
    EXPECT_FALSE(asked) << "a node that cannot be opened is not asked";
}

}  // namespace
}  // namespace bw::platform
