// SPDX-License-Identifier: BSD-3-Clause
// The deliverables link libmat as the host's own do, and call nothing in it.
