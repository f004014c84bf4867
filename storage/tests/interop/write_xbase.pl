#!/usr/bin/perl
# Writes the table of others_write_engine_reads.sh with Perl XBase: text encoded
# in cp850, record 2 deleted, record 4 with empty values. Logical values are
# given as Perl truth values (XBase writes T for any true one, "F" included).
# Usage: write_xbase.pl TABLE
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use XBase;

my $path = $ARGV[0];
unlink $path;
my $table = XBase->create(
  name => $path,
  field_names => [qw(NAME QTY BORN OK CODE)],
  field_types => [qw(C N D L N)],
  field_lengths => [20, 8, 8, 1, 5],
  field_decimals => [0, 2, 0, 0, 0]) or die XBase->errstr;

my @records = (
  ['Café Ärger', 12.5, '20240131', 1, 42],
  ['Ñandú señor', -3.25, '19991231', 0, 7],
  ['Größe Öl Übel', 1234.56, '20000229', 1, 0],
  ['', undef, undef, undef, undef],
  ['àâçèéêëîïôùûü', 0.01, '20101010', 0, 99999],
);
for my $i (0 .. $#records) {
  my ($name, @rest) = @{ $records[$i] };
  $table->set_record($i, encode('cp850', $name), @rest) or die $table->errstr;
}
$table->delete_record(1) or die $table->errstr;
$table->close or die XBase->errstr;
