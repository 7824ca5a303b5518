// libmat of the benchmark host: the deliverables link it and call nothing in it.
