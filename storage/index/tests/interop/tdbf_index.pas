{ Free Pascal's TDbf as an outside judge of our .mdx files, through its public
  interface only.
    tdbf_index order TABLE TAG       the records in the tag's order: "recno|value"
    tdbf_index append TABLE COUNT    appends COUNT records through every tag }
program tdbf_index;
{$mode objfpc}{$H+}
uses SysUtils, db, dbf;

var
  t: TDbf;
  i: Integer;
begin
  if ParamCount < 3 then Halt(2);
  t := TDbf.Create(nil);
  try
    t.FilePathFull := ExtractFilePath(ExpandFileName(ParamStr(2)));
    t.TableName := ExtractFileName(ParamStr(2));
    t.Exclusive := True;
    t.Open;
    if ParamStr(1) = 'order' then
    begin
      t.IndexName := ParamStr(3);
      t.First;
      while not t.EOF do
      begin
        WriteLn(t.PhysicalRecNo, '|', Trim(t.FieldByName(ParamStr(3)).AsString));
        t.Next;
      end;
    end
    else if ParamStr(1) = 'append' then
      for i := 1 to StrToInt(ParamStr(3)) do
      begin
        t.Append;
        t.FieldByName('NAME').AsString := 'Pascal' + IntToStr((i * 7) mod 53);
        t.FieldByName('QTY').AsFloat := i * 12.5 - 1700;
        t.FieldByName('CITY').AsString := 'T' + IntToStr(i);
        t.Post;
      end
    else
      Halt(2);
    t.Close;
  finally
    t.Free;
  end;
end.
