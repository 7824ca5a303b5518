// SPDX-License-Identifier: BSD-3-Clause
// libmat of the benchmark host: the deliverables link it and call nothing in it.
