#!/usr/bin/perl
# Writes every non-empty memo of a table, as Perl XBase reads it, to
# OUTDIR/<record>_<FIELD>.bin.
# Usage: read_memos_xbase.pl TABLE OUTDIR
use strict;
use warnings;
use XBase;

my ($path, $dir) = @ARGV;
my $table = XBase->new(name => $path) or die XBase->errstr;
my @names = $table->field_names;
my @types = $table->field_types;
for my $i (0 .. $table->last_record) {
  my ($deleted, @values) = $table->get_record($i);
  die $table->errstr unless defined $deleted;
  for my $k (0 .. $#names) {
    next unless $types[$k] eq 'M';
    my $value = $values[$k];
    next unless defined $value && length $value;
    open(my $out, '>:raw', "$dir/" . ($i + 1) . "_$names[$k].bin") or die $!;
    print $out $value;
    close $out;
  }
}
$table->close;
